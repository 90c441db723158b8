import { useState } from 'react';
import {
  appTexts,
  businessTypeLabels,
  businessTypes,
  moduleDescriptions,
  moduleLabels,
  shopModules,
  type BusinessType,
  type ShopModule,
} from '../../domain';
import { errorText } from '../api/errorText';
import { useAcceptInvitation, useCreateShop } from '../api/queries';
import { AuthCard } from '../auth/AuthCard';
import { useAuth } from '../auth/AuthContext';
import '../auth/auth.css';
import { Button, ChoiceGroup, FormError, TextField, ToggleCard } from '../ui';
import { usePickShop } from './ActiveShopProvider';

type Mode = 'create' | 'join';

/** Upper-cases as typed without Turkish casing rules, so "i" becomes "I". */
function inviteCase(text: string): string {
  return text.toUpperCase();
}

/**
 * Creates a shop or joins one with an invitation code. Without `adding` it
 * is the page of a user with no shop (its second button signs out); with it,
 * the page that adds another shop (its second button goes back).
 */
export function ShopOnboardingForm({ adding }: { adding?: { done(): void } }) {
  const { signOut } = useAuth();
  const pickShop = usePickShop();
  const createShop = useCreateShop();
  const acceptInvitation = useAcceptInvitation();
  const [mode, setMode] = useState<Mode>('create');
  // Each way's one state, the clerk's entry of its write; the modules are kept in their canonical order.
  const [shop, setShop] = useState<{ name: string; businessType: BusinessType; modules: readonly ShopModule[] }>({
    name: '',
    businessType: 'phone',
    modules: shopModules,
  });
  const { name, businessType, modules } = shop;
  const [join, setJoin] = useState({ code: '' });
  const { code } = join;
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  // The shop created or joined whose loading failed: a second press loads it
  // again instead of creating a second shop (or joining twice).
  const [made, setMade] = useState<string | null>(null);
  const t = appTexts.shop;

  const complete = made !== null || (mode === 'create' ? name.trim() !== '' && modules.length > 0 : code.length === 8);

  const toggle = (module: ShopModule, on: boolean) =>
    setShop((current) => ({
      ...current,
      modules: shopModules.filter((m) => (m === module ? on : current.modules.includes(m))),
    }));

  const submit = async () => {
    if (busy || !complete) return;
    setBusy(true);
    setError('');
    let shopId: string;
    try {
      if (made !== null) {
        shopId = made;
      } else if (mode === 'create') {
        const answer = await createShop.mutateAsync(
          { name, businessType, branchName: 'Merkez', modules: [...modules] },
          { entry: shop },
        );
        shopId = answer.shop.id;
      } else {
        shopId = (await acceptInvitation.mutateAsync({ code }, { entry: join })).shopId;
      }
    } catch (failure) {
      setError(errorText(failure));
      setBusy(false);
      return;
    }
    try {
      await pickShop(shopId);
      setBusy(false);
      adding?.done();
    } catch {
      setMade(shopId);
      setError(appTexts.common.network);
      setBusy(false);
    }
  };

  return (
    <AuthCard wide title={adding ? t.addTitle : t.onboardingTitle} onSubmit={() => void submit()}>
      {/* Once the shop exists, what was typed is what it was made with. */}
      <fieldset className="onboarding-fields" disabled={made !== null}>
        <ChoiceGroup<Mode>
          options={[
            { value: 'create', label: t.create },
            { value: 'join', label: t.join },
          ]}
          value={mode}
          onChange={(next) => {
            setMode(next);
            setError('');
          }}
        />
        {mode === 'create' ? (
          <>
            <TextField
              label={t.shopName}
              required
              autoFocus
              placeholder={t.shopNamePlaceholder}
              value={name}
              onChange={(next) => setShop((current) => ({ ...current, name: next }))}
            />
            <ChoiceGroup<BusinessType>
              label={t.businessType}
              options={businessTypes.map((value) => ({ value, label: businessTypeLabels[value] }))}
              value={businessType}
              onChange={(next) => setShop((current) => ({ ...current, businessType: next }))}
            />
            <fieldset className="onboarding-modules">
              <legend className="ui-field-caption">{t.modulesQuestion}</legend>
              {shopModules.map((module) => (
                <ToggleCard
                  key={module}
                  title={moduleLabels[module]}
                  sub={moduleDescriptions[module]}
                  on={modules.includes(module)}
                  onChange={(on) => toggle(module, on)}
                />
              ))}
              <p className={modules.length === 0 ? 'ui-form-error' : 'muted'}>
                {modules.length === 0 ? t.atLeastOne : t.modulesHint}
              </p>
            </fieldset>
          </>
        ) : (
          <TextField
            label={t.inviteCode}
            required
            autoFocus
            mono
            maxLength={8}
            autoComplete="off"
            spellCheck={false}
            placeholder={t.inviteCodeHint}
            value={code}
            onChange={(value) => setJoin({ code: inviteCase(value).slice(0, 8) })}
          />
        )}
      </fieldset>
      <FormError>{error}</FormError>
      <Button type="submit" disabled={busy || !complete}>
        {mode === 'create' ? t.create : t.joinButton}
      </Button>
      {adding ? (
        <Button kind="ghost" onClick={adding.done}>
          {t.cancel}
        </Button>
      ) : (
        <Button kind="ghost" onClick={() => void signOut()}>
          {appTexts.common.signOut}
        </Button>
      )}
    </AuthCard>
  );
}

import { useState } from 'react';
import { ExportDialog } from '../../accounts';
import { moduleTexts, serviceSettingsTexts, type Shop, type ShopModule } from '../../domain';
import {
  Button,
  Card,
  ChoiceGroup,
  enabledModules,
  ErrorView,
  errorText,
  FormError,
  LoadingView,
  TextField,
  ToggleCard,
  useReadyShop,
  useShop,
} from '../../shell';
import { settingsFormTexts, settingsTexts } from '../settingsTexts';
import { useUpdateShop } from './queries';
import {
  dayError,
  daySettings,
  dayText,
  dayValue,
  modulesChanged,
  moduleOrder,
  toggleModule,
  type DaySettingKind,
} from './shopRules';

/**
 * The owner's shop section: the modules in use, the repair day settings and
 * the spreadsheet export. The cards are not held back in view-only mode; the
 * API refuses the write and the card shows why.
 */
export function ShopSettings() {
  const { shopId } = useReadyShop();
  const shop = useShop(shopId);
  if (shop.isPending) return <LoadingView />;
  if (shop.isError) return <ErrorView message={errorText(shop.error)} onRetry={() => void shop.refetch()} />;
  const stored = shop.data.shop;
  const modules = enabledModules(stored.modules);
  return (
    <>
      {/* Each card starts again from what the API holds whenever that changes. */}
      <ModulesSettings key={[...modules.list].sort().join(',')} shopId={shopId} stored={modules.list} />
      {modules.repairs ? (
        <>
          <ServiceSettings
            key={`w${stored.repairWarrantyDays}`}
            shopId={shopId}
            kind="warranty"
            stored={stored.repairWarrantyDays}
          />
          <ServiceSettings key={`p${stored.pickupDays}`} shopId={shopId} kind="pickup" stored={stored.pickupDays} />
        </>
      ) : null}
      <DataCard />
    </>
  );
}

/** The spreadsheet export of all the shop's records. */
function DataCard() {
  const [exporting, setExporting] = useState(false);
  return (
    <Card title={settingsTexts.dataTitle}>
      <p className="muted set-hint">{settingsTexts.dataHint}</p>
      <Button kind="second" onClick={() => setExporting(true)}>
        {settingsFormTexts.exportAction}
      </Button>
      {exporting ? <ExportDialog onClose={() => setExporting(false)} /> : null}
    </Card>
  );
}

function ModulesSettings({ shopId, stored }: { shopId: string; stored: readonly ShopModule[] }) {
  const [working, setWorking] = useState<readonly ShopModule[]>(stored);
  const update = useUpdateShop(shopId);
  const changed = modulesChanged(working, stored);
  const error = update.isError ? errorText(update.error) : working.length === 0 ? moduleTexts.atLeastOne : null;
  return (
    <Card title={moduleTexts.settingsTitle}>
      <p className="muted set-hint">{moduleTexts.settingsHint}</p>
      <div className="set-modules">
        {moduleOrder.map((module) => (
          <ToggleCard
            key={module}
            title={moduleTexts.labels[module]}
            sub={moduleTexts.subs[module]}
            on={working.includes(module)}
            onChange={(on) => setWorking((list) => toggleModule(list, module, on))}
          />
        ))}
      </div>
      <FormError>{error}</FormError>
      <div className="set-actions">
        <Button
          disabled={!changed || working.length === 0 || update.isPending}
          onClick={() => update.mutate({ modules: [...working] })}
        >
          {settingsTexts.save}
        </Button>
      </div>
    </Card>
  );
}

function ServiceSettings({
  shopId,
  kind,
  stored,
}: {
  shopId: string;
  kind: DaySettingKind;
  stored: Shop['repairWarrantyDays'];
}) {
  const setting = daySettings[kind];
  const [text, setText] = useState(String(stored ?? setting.fallback));
  const update = useUpdateShop(shopId);
  const value = dayValue(setting, text);
  const canSave = value !== null && value !== stored && !update.isPending;
  const quick = setting.quick.map((n) => ({ value: String(n), label: serviceSettingsTexts.days(n) }));
  return (
    <Card title={setting.title}>
      <p className="muted set-hint">{setting.hint}</p>
      <div className="set-days">
        <ChoiceGroup options={quick} value={quick.some((o) => o.value === text) ? text : null} onChange={setText} />
        <TextField
          className="set-days-field"
          label={serviceSettingsTexts.custom}
          inputMode="numeric"
          maxLength={3}
          value={text}
          onChange={(typed) => setText(dayText(typed))}
          error={dayError(setting, text)}
        />
      </div>
      <FormError>{update.isError ? errorText(update.error) : null}</FormError>
      <div className="set-actions">
        <Button
          disabled={!canSave}
          onClick={() => {
            if (value !== null)
              update.mutate(kind === 'warranty' ? { repairWarrantyDays: value } : { pickupDays: value });
          }}
        >
          {settingsTexts.save}
        </Button>
      </div>
    </Card>
  );
}

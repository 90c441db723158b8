import { useMemo, useState } from 'react';
import { appTexts, type Branch } from '../../domain';
import { readLocal, writeLocal } from '../storage';
import { ChoiceGroup, type SummaryLine } from '../ui';
import { useReadyShop } from './ActiveShopProvider';
import { formBranchKey } from './keys';

/** The branch of a new record. */
export interface FormBranch {
  branchId: string | null;
  needsPick: boolean;
  /** The branches offered: the shop's branches that are not closed. */
  open: readonly Branch[];
  pick(branchId: string): void;
}

/**
 * Chooses the branch of a new record when its form opens: the only open
 * branch without asking; else the sidebar's branch or, with all branches
 * selected there, the one last picked for this shop, while it is offered.
 */
export function useFormBranch(): FormBranch {
  const shop = useReadyShop();
  const open = useMemo(() => shop.branches.filter((b) => !b.closed), [shop.branches]);
  const [chosen, setChosen] = useState<string | null>(() => {
    const candidate = shop.branch?.id ?? readLocal(formBranchKey(shop.shopId));
    return open.some((b) => b.id === candidate) ? candidate : null;
  });
  const only = open.length === 1 ? open[0] : undefined;
  return {
    branchId: only ? only.id : chosen,
    needsPick: !only,
    open,
    pick(branchId) {
      setChosen(branchId);
      writeLocal(formBranchKey(shop.shopId), branchId);
    },
  };
}

/** The wizard's branch step: nothing when no pick is needed. */
export function BranchStepBar({ branch, locked }: { branch: FormBranch; locked?: string }) {
  if (!branch.needsPick) return null;
  const chosen = branch.open.find((b) => b.id === branch.branchId);
  return (
    <div id="step-branch" className="branch-step">
      {locked && chosen ? (
        <p className="branch-step-locked">
          <span className="ui-field-caption">{appTexts.shop.branch}</span> <strong>{chosen.name}</strong>{' '}
          <span className="muted">{locked}</span>
        </p>
      ) : (
        <ChoiceGroup
          label={appTexts.shop.whichBranch}
          options={branch.open.map((b) => ({ value: b.id, label: b.name }))}
          value={branch.branchId}
          onChange={branch.pick}
        />
      )}
    </div>
  );
}

/** The summary line of the branch step. */
export function branchStepSummary(branch: FormBranch): SummaryLine[] {
  if (!branch.needsPick) return [];
  const chosen = branch.open.find((b) => b.id === branch.branchId);
  return [{ id: 'step-branch', label: appTexts.shop.branch, value: chosen?.name, state: chosen ? 'done' : 'todo' }];
}

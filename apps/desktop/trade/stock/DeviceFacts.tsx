import { deviceTexts, stockTexts, type DeviceCondition, type DeviceOrigin } from '../../domain';
import { Fact, GlobeIcon, StoreIcon, TurkishFlagIcon } from '../../shell';

/**
 * A unit's condition, origin and branch as chips; nothing when none is known.
 * Compact chips drop the word "Türkiye" and keep it in the tooltip.
 */
export function DeviceFacts({
  condition,
  refurbished,
  origin,
  branch,
  compact,
}: {
  condition?: DeviceCondition | null;
  refurbished?: boolean;
  origin?: DeviceOrigin | null;
  branch?: string | null;
  compact?: boolean;
}) {
  if (!condition && !origin && !branch) return null;
  return (
    <span className="trade-facts">
      {condition ? (
        <Fact
          label={deviceTexts.conditionText(condition, Boolean(refurbished))}
          title={stockTexts.factCondition}
          tone={condition === 'faulty' ? 'danger' : undefined}
        />
      ) : null}
      {origin === 'abroad' ? (
        <Fact icon={<GlobeIcon />} label={deviceTexts.originAbroad} title={stockTexts.factOrigin} />
      ) : null}
      {origin === 'tr' ? (
        compact ? (
          <Fact icon={<TurkishFlagIcon />} title={`${stockTexts.factOrigin}: ${deviceTexts.originTr}`} />
        ) : (
          <Fact icon={<TurkishFlagIcon />} label={deviceTexts.originTr} title={stockTexts.factOrigin} />
        )
      ) : null}
      {branch ? <Fact icon={<StoreIcon />} label={branch} title={stockTexts.factBranch} /> : null}
    </span>
  );
}

/** The tone of a unit's Turkish-SIM chip: danger once the window is surely used up, payable in its last 30 days. */
export function simTone(sim: { daysLeft: number; unknown: boolean }): 'danger' | 'payable' | undefined {
  if (sim.daysLeft <= 0 && !sim.unknown) return 'danger';
  if (sim.daysLeft <= 30) return 'payable';
  return undefined;
}

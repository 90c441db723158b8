import type { ReactNode, SVGProps } from 'react';

type IconProps = Omit<SVGProps<SVGSVGElement>, 'children'>;

function LineIcon({ children, strokeWidth = 2, ...rest }: IconProps & { children: ReactNode }) {
  return (
    <svg
      viewBox="0 0 24 24"
      width="1.05em"
      height="1.05em"
      fill="none"
      stroke="currentColor"
      strokeWidth={strokeWidth}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
      {...rest}
    >
      {children}
    </svg>
  );
}

/** A shop front: branches. */
export const StoreIcon = (p: IconProps) => (
  <LineIcon {...p}>
    <path d="M3 9l1.5-5h15L21 9" />
    <path d="M3 9h18v1.5a3 3 0 0 1-6 0 3 3 0 0 1-6 0 3 3 0 0 1-6 0z" />
    <path d="M5 13v7h14v-7" />
    <path d="M10 20v-4h4v4" />
  </LineIcon>
);

/** A globe: devices from abroad. */
export const GlobeIcon = (p: IconProps) => (
  <LineIcon {...p}>
    <circle cx="12" cy="12" r="9" />
    <path d="M3 12h18" />
    <path d="M12 3a14 14 0 0 1 0 18a14 14 0 0 1 0-18z" />
  </LineIcon>
);

export const PhoneIcon = (p: IconProps) => (
  <LineIcon {...p}>
    <rect x="6.5" y="2.5" width="11" height="19" rx="2.5" />
    <path d="M11 18.5h2" />
  </LineIcon>
);

export const SimCardIcon = (p: IconProps) => (
  <LineIcon {...p}>
    <path d="M6 3h8l4 4v14H6z" />
    <rect x="9" y="11" width="6" height="6" rx="1" />
  </LineIcon>
);

/** The Turkish flag: devices of Turkish origin. */
export const TurkishFlagIcon = (p: Omit<SVGProps<SVGSVGElement>, 'children'>) => (
  <svg viewBox="0 0 30 20" width="1.35em" height="0.9em" aria-hidden="true" focusable="false" {...p}>
    <rect width="30" height="20" rx="2" fill="#E30A17" />
    <circle cx="11.25" cy="10" r="5" fill="#fff" />
    <circle cx="12.5" cy="10" r="4" fill="#E30A17" />
    <polygon
      fill="#fff"
      points="14.60,10.00 16.33,9.44 16.33,7.62 17.40,9.09 19.12,8.53 18.05,10.00 19.12,11.47 17.40,10.91 16.33,12.38 16.33,10.56"
    />
  </svg>
);

export const CalendarIcon = (p: IconProps) => (
  <LineIcon {...p}>
    <rect x="3.5" y="5" width="17" height="15.5" rx="2.5" />
    <path d="M3.5 10h17M8 3v4M16 3v4" />
  </LineIcon>
);

export const ChevronLeftIcon = (p: IconProps) => (
  <LineIcon {...p}>
    <path d="M15 5l-7 7 7 7" />
  </LineIcon>
);

export const ChevronRightIcon = (p: IconProps) => (
  <LineIcon {...p}>
    <path d="M9 5l7 7-7 7" />
  </LineIcon>
);

export const CheckIcon = (p: IconProps) => (
  <LineIcon strokeWidth={2.6} {...p}>
    <path d="M5 12.5l4.5 4.5L19 7.5" />
  </LineIcon>
);

export const PauseIcon = (p: IconProps) => (
  <LineIcon strokeWidth={2.6} {...p}>
    <path d="M9 5.5v13M15 5.5v13" />
  </LineIcon>
);

/** A curved back arrow. */
export const UndoIcon = (p: IconProps) => (
  <LineIcon {...p}>
    <path d="M9 14L4 9l5-5" />
    <path d="M4 9h10.5a5.5 5.5 0 0 1 0 11H11" />
  </LineIcon>
);

/** A shield with a check: warranty. */
export const ShieldCheckIcon = (p: IconProps) => (
  <LineIcon {...p}>
    <path d="M12 3l7.5 3v5.5c0 4.5-3.2 8-7.5 9.5-4.3-1.5-7.5-5-7.5-9.5V6z" />
    <path d="M8.5 12l2.5 2.5 4.5-5" />
  </LineIcon>
);

/** Promised times. */
export const ClockIcon = (p: IconProps) => (
  <LineIcon {...p}>
    <circle cx="12" cy="12" r="9" />
    <path d="M12 7v5l3 2" />
  </LineIcon>
);

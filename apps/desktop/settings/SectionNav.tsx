import { useNavigate } from 'react-router';

/** The side list of a settings page's sections; each opens its own address. */
export function SectionNav<K extends string>({
  label,
  className,
  sections,
  current,
  text,
  path,
}: {
  label: string;
  className: string;
  sections: readonly K[];
  current: K;
  text(section: K): string;
  path(section: K): string;
}) {
  const navigate = useNavigate();
  return (
    <nav className={className} aria-label={label}>
      {sections.map((section) => (
        <button
          key={section}
          type="button"
          className={section === current ? 'set-nav-item set-nav-on' : 'set-nav-item'}
          aria-current={section === current ? 'page' : undefined}
          onClick={() => void navigate(path(section))}
        >
          {text(section)}
        </button>
      ))}
    </nav>
  );
}

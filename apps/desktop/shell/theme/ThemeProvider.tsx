import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useState,
  type ReactNode,
} from 'react';
import { readLocal, writeLocal } from '../storage';
import { DARK_QUERY, THEME_KEY } from './scheme';

export type ThemePref = 'light' | 'dark' | 'system';
export type ThemeScheme = 'light' | 'dark';

/** The stored preference; anything but the three values counts as "system". */
export function readThemePref(): ThemePref {
  const value = readLocal(THEME_KEY);
  return value === 'light' || value === 'dark' || value === 'system' ? value : 'system';
}

function systemScheme(): ThemeScheme {
  return typeof window.matchMedia === 'function' && window.matchMedia(DARK_QUERY).matches ? 'dark' : 'light';
}

/** Sets the root's data-theme from the stored preference, before anything is painted. */
export function applyStoredScheme(): void {
  const pref = readThemePref();
  document.documentElement.setAttribute('data-theme', pref === 'system' ? systemScheme() : pref);
}

interface ThemeValue {
  pref: ThemePref;
  scheme: ThemeScheme;
  setPref(pref: ThemePref): void;
}

const ThemeContext = createContext<ThemeValue | null>(null);

export function ThemeProvider({ children }: { children: ReactNode }) {
  const [pref, setPrefState] = useState<ThemePref>(readThemePref);
  const [system, setSystem] = useState<ThemeScheme>(systemScheme);

  useEffect(() => {
    if (typeof window.matchMedia !== 'function') return;
    const query = window.matchMedia(DARK_QUERY);
    const follow = () => setSystem(query.matches ? 'dark' : 'light');
    query.addEventListener('change', follow);
    return () => query.removeEventListener('change', follow);
  }, []);

  const scheme: ThemeScheme = pref === 'system' ? system : pref;

  useLayoutEffect(() => {
    document.documentElement.setAttribute('data-theme', scheme);
  }, [scheme]);

  const setPref = useCallback((next: ThemePref) => {
    setPrefState(next);
    writeLocal(THEME_KEY, next);
  }, []);

  const value = useMemo(() => ({ pref, scheme, setPref }), [pref, scheme, setPref]);
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeValue {
  const value = useContext(ThemeContext);
  if (!value) throw new Error('useTheme outside ThemeProvider');
  return value;
}

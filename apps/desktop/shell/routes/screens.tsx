import { createContext, useContext, type ComponentType, type ReactNode } from 'react';
import type { SectionPath } from './navItems';

/**
 * What the features plug into the shell: the root screen of each section
 * and the widgets of the sidebar's foot (update notice, phone print status).
 * The route table of the program (src/) fills it in, one line per feature;
 * a section without a screen is still listed and routed, and shows that it
 * is coming.
 * Screens and sidebar widgets alike may be lazy components: each is shown
 * under its own suspense boundary.
 */
export interface ShellPlugins {
  screens: Partial<Record<SectionPath, ComponentType>>;
  sidebarFoot?: ReadonlyArray<ComponentType>;
}

const PluginsContext = createContext<ShellPlugins>({ screens: {} });

export function ShellPluginsProvider({ plugins, children }: { plugins: ShellPlugins; children: ReactNode }) {
  return <PluginsContext.Provider value={plugins}>{children}</PluginsContext.Provider>;
}

export function useShellPlugins(): ShellPlugins {
  return useContext(PluginsContext);
}

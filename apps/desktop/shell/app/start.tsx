import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { auth } from '../auth/auth';
import { AuthProvider } from '../auth/AuthContext';
import { RecoveryProvider } from '../auth/RecoveryContext';
import { ShellPluginsProvider, type ShellPlugins } from '../routes/screens';
import { applyStoredScheme, ThemeProvider } from '../theme/ThemeProvider';
import { themeStyleSheet } from '../theme/tokens';
import { AppGate } from './AppGate';

/**
 * Starts the interface. By the time this runs the build-time configuration
 * has been checked and the sign-in client made (both when their modules
 * load, so a bad build stops before anything mounts). The query cache and
 * the router come with the signed-in part: the signed-out screens keep the
 * address themselves.
 */
export function startApp(plugins: ShellPlugins): void {
  themeStyleSheet();
  applyStoredScheme();
  const root = document.getElementById('root');
  if (!root) throw new Error('the page has no #root element');
  createRoot(root).render(
    <StrictMode>
      <ThemeProvider>
        <AuthProvider auth={auth}>
          <ShellPluginsProvider plugins={plugins}>
            <RecoveryProvider>
              <AppGate />
            </RecoveryProvider>
          </ShellPluginsProvider>
        </AuthProvider>
      </ThemeProvider>
    </StrictMode>,
  );
}

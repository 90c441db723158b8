import { QueryClientProvider } from '@tanstack/react-query';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { auth } from '../auth/auth';
import { AuthProvider } from '../auth/AuthContext';
import { RecoveryProvider } from '../auth/RecoveryContext';
import '../fonts/fonts.css';
import { ShellPluginsProvider, type ShellPlugins } from '../routes/screens';
import '../styles/global.css';
import '../ui/ui.css';
import { applyStoredScheme, ThemeProvider } from '../theme/ThemeProvider';
import { themeStyleSheet } from '../theme/tokens';
import { createQueryClient } from './queryClient';
import { AppGate } from './AppGate';

/**
 * Starts the interface. By the time this runs the build-time configuration
 * has been checked and the sign-in client made (both when their modules
 * load, so a bad build stops before anything mounts).
 */
export function startApp(plugins: ShellPlugins): void {
  themeStyleSheet();
  applyStoredScheme();
  const queryClient = createQueryClient();
  const router = createBrowserRouter([
    {
      path: '*',
      element: (
        <RecoveryProvider>
          <AppGate />
        </RecoveryProvider>
      ),
    },
  ]);
  const root = document.getElementById('root');
  if (!root) throw new Error('the page has no #root element');
  createRoot(root).render(
    <StrictMode>
      <ThemeProvider>
        <QueryClientProvider client={queryClient}>
          <AuthProvider auth={auth}>
            <ShellPluginsProvider plugins={plugins}>
              <RouterProvider router={router} />
            </ShellPluginsProvider>
          </AuthProvider>
        </QueryClientProvider>
      </ThemeProvider>
    </StrictMode>,
  );
}

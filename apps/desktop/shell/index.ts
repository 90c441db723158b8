/**
 * What the shell offers the feature folders: the API client and its
 * queries, the active shop, the native commands, the routes' texts and the
 * UI kit. Features import from here (or the named module) and never from
 * another feature.
 */
export { apiClient, apiHeaders, callApi, fetchWithTimeout, routeUrl, setBranchHeader } from './api/api';
export { ApiError, isApiError } from './api/apiError';
export { activeMembership, enabledModules, selectedBranch, type EnabledModules } from './api/choices';
export { REQUEST_TIMEOUT_MS, type ApiResponse, type RouteRef } from './api/createApi';
export { errorText } from './api/errorText';
export { markAppOutdated, useAppOutdated } from './api/outdated';
export { useWriteMutation } from './api/useWriteMutation';
export { mayHaveBeenBooked } from './app/queryClient';
export {
  keyedWrites,
  sendKeyedOnce,
  useBookedAfterLoss,
  useEntry,
  useKeyedWrite,
  type Entry,
  type KeyedRoute,
  type KeyPolicy,
  type SentRoute,
  type WriteRule,
} from './api/keyedWrites';
export {
  meKeys,
  meQuery,
  shopKeys,
  shopQuery,
  useAcceptInvitation,
  useCreateShop,
  useMe,
  useShop,
} from './api/queries';
export { useAuth } from './auth/AuthContext';
export { useRecovery } from './auth/RecoveryContext';
export { appConfig, APP_VERSION, type AppConfig } from './config/appConfig';
export { isDesktopShell } from './native/bridge';
export {
  computerName,
  deviceOs,
  edevletGet,
  listPrinters,
  printerStatus,
  printRaw,
  saveDownload,
  type EdevletReply,
  type PrintTarget,
} from './native/commands';
export { appVersion, openExternal, revealInFolder } from './native/shellCommands';
export { navItems, sectionPaths, type NavItem, type SectionPath } from './routes/navItems';
export type { ShellPlugins } from './routes/screens';
export {
  useActiveShop,
  useBlocked,
  usePickShop,
  useReadyShop,
  useWriteGuard,
  type ActiveShopState,
  type BlockState,
  type ReadyShop,
} from './shop/ActiveShopProvider';
export { BranchStepBar, branchStepSummary, useFormBranch, type FormBranch } from './shop/formBranch';
export { ShownRecord, type RecordQuery } from './shop/ShownRecord';
export { readLocal, removeLocal, writeLocal } from './storage';
export { useTheme } from './theme/ThemeProvider';
export * from './ui';

import { lazy } from 'react';
import type { ShellPlugins } from '../shell/routes/screens';

// Signed-in only, and it brings the print settings and the domain layer
// with it: none of that belongs in the first screen's script.
const PhonePrintService = lazy(() =>
  import('../printing/PhonePrintService').then((module) => ({ default: module.PhonePrintService })),
);

/**
 * The program's route table: the root screen of each section, loaded on
 * demand so the first screen stays small. A feature plugs in with one line,
 * for example
 *   '/repairs': lazy(() => import('../repairs/RepairsScreen')),
 * and its section then shows that screen, in place of the coming-soon page,
 * for the shops and roles that may see it.
 */
export const plugins: ShellPlugins = {
  screens: {
    '/': lazy(() => import('../accounts/home/HomeScreen')),
    '/repairs': lazy(() => import('../repairs/list/RepairsScreen')),
    '/stock': lazy(() => import('../trade').then((trade) => ({ default: trade.StockScreen }))),
    '/deals': lazy(() => import('../trade').then((trade) => ({ default: trade.DealsScreen }))),
    '/contacts': lazy(() => import('../accounts/contacts/ContactsScreen')),
    '/money': lazy(() => import('../accounts/money/MoneyScreen')),
    '/analytics': lazy(() => import('../accounts/analytics/AnalyticsScreen')),
    '/models': lazy(() => import('../repairs/models/ModelsScreen')),
    '/settings': lazy(() => import('../settings/SettingsScreen')),
    '/admin': lazy(() => import('../settings/admin/AdminScreen')),
  },
  sidebarFoot: [PhonePrintService],
};

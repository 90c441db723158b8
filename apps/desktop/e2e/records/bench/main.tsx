// Test page of the browser tests only: the real shell (sign-in, active shop,
// sidebar) with the shared pickers and the payment dialog mounted on the
// contacts section. It is built by records.spec.ts and never by the program.
// The stylesheets come with the entry, as the program's own does.
import '../../../shell/fonts/fonts.css';
import '../../../shell/styles/global.css';
import '../../../shell/ui/ui.css';
import { startApp } from '../../../shell/app/start';
import { RecordsBench } from './RecordsBench';

startApp({ screens: { '/contacts': RecordsBench }, sidebarFoot: [] });

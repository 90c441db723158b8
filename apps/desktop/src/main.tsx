import { startApp } from '../shell/app/start';
import { plugins } from './plugins';

startApp(plugins);

import { startApp } from '../shell/app/start';
import { plugins } from './plugins';

/** Starts the program with its route table; loaded by the page's entry once the window has painted. */
export function runApp(): void {
  startApp(plugins);
}

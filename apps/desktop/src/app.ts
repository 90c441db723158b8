import { startApp } from '../shell/app/start';
import { plugins } from './plugins';

/** Starts the program with its route table; the page's entry loads this once the page has loaded. */
export function runApp(): void {
  startApp(plugins);
}

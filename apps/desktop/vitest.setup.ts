import { configure } from '@testing-library/dom';
import { IN_PROCESS_MS } from './shell/testing/patience';

// A find or wait of the testing library gives up after one second unless
// told otherwise, which a screen that renders in a tenth of one on an idle
// machine can pass when every core is taken; a find that waits on something
// outside the process (a module the runner loads) says so itself.
configure({ asyncUtilTimeout: IN_PROCESS_MS });

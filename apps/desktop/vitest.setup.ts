import { configure } from '@testing-library/dom';
import { PATIENCE_MS } from './shell/testing/patience';

// A find or wait of the testing library gives up after one second unless
// told otherwise, which a screen that renders in a tenth of one on an idle
// machine can pass when every core is taken. Waiting longer costs nothing
// where the check passes and only delays the report where it fails.
configure({ asyncUtilTimeout: PATIENCE_MS });

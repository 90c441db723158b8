/**
 * Test equipment: the screens talk to a stand-in process over HTTP, and the
 * whole suite runs many such files at once, so an answer may take longer
 * than the testing library's default second to arrive.
 */
import { configure } from '@testing-library/react';

configure({ asyncUtilTimeout: 5_000 });

/**
 * Repairs: tickets from intake to delivery and the shop's own device
 * models. The route table loads the two screens on demand; the shared
 * ticket queries and the list row live in `shell/records`.
 */
export { default as RepairsScreen } from './list/RepairsScreen';
export { default as ModelsScreen } from './models/ModelsScreen';
export { RepairDetail } from './detail/RepairDetail';
export { NotifyButtons } from './print/NotifyButtons';
export { scannerAction } from './list/scanner';

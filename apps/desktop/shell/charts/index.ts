export { LineChart } from './LineChart';
export type { LineChartProps } from './LineChart';
export { StackedBars } from './StackedBars';
export type { ChartSeries, StackedBarsProps } from './StackedBars';
export { ChartLegend } from './ChartLegend';
export type { ChartLegendProps } from './ChartLegend';
export { HorizontalBars } from './HorizontalBars';
export type { HorizontalBarRow } from './HorizontalBars';

#pragma once
// Scripts see the charting library: the TChartValue type, the enumerations scripts set on
// charts, and the chart, series, axis and legend classes with their published properties. Series
// get Clear, Add, Delete, Count and Active; bar series their Title.

void ksRegisterChartBinding();
void ksUnregisterChartBinding();

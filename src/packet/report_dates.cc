#include "packet/report_dates.h"

void stampReportDates(const RunSettings&, ReportDates&) {}
void readDateFilter(const RunSettings&, ReportDates&) {}

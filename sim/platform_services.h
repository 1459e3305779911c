// Stand-ins for the platform's error-report service and its data service.
#pragma once

#include "fpr/neighbours.h"

// Takes every report and counts it.
extern const FprErrorReportProtocol SimErrorReport;
extern UINT32 SimErrorReportCount;

// Has one block: "--MODEL-1234SERIAL56".
extern const FprPlatformInfoProtocol SimPlatformInfo;

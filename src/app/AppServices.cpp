// The one slot each for the sample services and the report services, which the higher folders
// install at start-up so that the shell can reach sample documents and reports without including them.
#include "app/ReportServices.h"
#include "app/SampleServices.h"

namespace {
ISampleServices* g_sampleServices = nullptr;
IReportServices* g_reportServices = nullptr;
} // namespace

ISampleServices* SetSampleServices(ISampleServices* services) {
    ISampleServices* previous = g_sampleServices;
    g_sampleServices = services;
    return previous;
}

ISampleServices* GetSampleServices() {
    return g_sampleServices;
}

IReportServices* SetReportServices(IReportServices* services) {
    IReportServices* previous = g_reportServices;
    g_reportServices = services;
    return previous;
}

IReportServices* GetReportServices() {
    return g_reportServices;
}

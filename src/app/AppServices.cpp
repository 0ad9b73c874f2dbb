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

/*
 * Holds the one report service pointer the log window asks for; it starts null, and setting a new
 * one returns the old.
 */
#include "app/instlog/InstLogReportServices.h"

namespace NInstLog {
namespace {

ILogReportServices*& Installed() {
    static ILogReportServices* services = nullptr;
    return services;
}

} // namespace

ILogReportServices* SetLogReportServices(ILogReportServices* services) {
    ILogReportServices* previous = Installed();
    Installed() = services;
    return previous;
}

ILogReportServices* GetLogReportServices() {
    return Installed();
}

} // namespace NInstLog

#pragma once
// The application object the test main runs under, for tests that turn the real event loop.
#include "platform/runtime/AppHost.h"

NPlatform::CAppHost& TestAppHost();

#pragma once
// The application object the test main runs under, for tests that turn the real event loop.
#include "platform/AppHost.h"

NPlatform::CAppHost& TestAppHost();

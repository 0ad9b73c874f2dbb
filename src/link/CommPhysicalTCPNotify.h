#pragma once
// What the owner of a TCP physical layer (the unit start-up) hears about the connection.

class CCommPhysicalTCP;

class CCommPhysicalTCPNotify {
public:
    // Failure codes of OnFailed.
    enum : int { FAIL_GENERAL = 0, FAIL_BAD_ADDRESS = 4 };

    virtual ~CCommPhysicalTCPNotify() = default;
    virtual void OnConnected(CCommPhysicalTCP* physical) = 0;
    virtual void OnFailed(CCommPhysicalTCP* physical, int code) = 0;
    virtual void OnClosed(CCommPhysicalTCP* physical) = 0;
};

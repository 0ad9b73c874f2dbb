#pragma once
// The unit's end of a TCP stream played by a test, on 127.0.0.1 only: a port that listens and the
// newest connection it accepted. A new connection replaces the old one, as on a unit that the
// program reconnects to.
#include "platform/net/AsyncSocket.h"
#include "platform/runtime/MessageLoop.h"

class CLoopbackListener : public NPlatform::CMsgTarget {
public:
    ~CLoopbackListener() override {
        CloseConnection();
        StopListening();
    }

    WORD Port() const { return m_port; }
    bool IsConnected() const { return m_connection != INVALID_SOCKET; }
    int Accepted() const { return m_accepted; }

    void Listen() {
        NPlatform::ListenSocket(m_listener, 4);
        NPlatform::AsyncSelect(m_listener, this, m_listenMsg, FD_ACCEPT);
    }
    // Connects made after this are refused.
    void StopListening() {
        if (m_listener == INVALID_SOCKET)
            return;
        NPlatform::CloseSocket(m_listener);
        m_listener = INVALID_SOCKET;
    }
    void CloseConnection() {
        if (m_connection == INVALID_SOCKET)
            return;
        NPlatform::CloseSocket(m_connection);
        m_connection = INVALID_SOCKET;
        OnConnectionClosed();
    }
    // Bytes this end's TCP has taken on the connection and nobody has read yet.
    DWORD Unread() const {
        DWORD waiting = 0;
        if (m_connection != INVALID_SOCKET)
            NPlatform::BytesWaiting(m_connection, &waiting);
        return waiting;
    }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        const auto s = static_cast<SOCKET>(wParam);
        const WORD event = WSAGETSELECTEVENT(lParam);
        if (msg == m_listenMsg && s == m_listener && event == FD_ACCEPT)
            Accept();
        else if (msg == m_connectionMsg && s == m_connection)
            OnConnectionEvent(event);
        return 0;
    }

protected:
    // The listener's and the connection's socket reports come as these messages.
    CLoopbackListener(UINT listenMsg, UINT connectionMsg)
        : m_listenMsg(listenMsg), m_connectionMsg(connectionMsg) {}

    // Opens the listening socket on `port` (0: any free one), not listening yet; false when the
    // port could not be bound.
    bool Bind(WORD port) {
        m_listener = NPlatform::OpenSocket(NPlatform::ESocketKind::Tcp);
        const bool bound = NPlatform::BindSocket(m_listener, NPlatform::kAddressLoopback, port) == 0;
        NPlatform::GetLocalPort(m_listener, &m_port);
        return bound;
    }

    // A read, write or close report of the current connection.
    virtual void OnConnectionEvent(WORD event) = 0;
    // The connection's socket has just been closed; what was kept of it goes.
    virtual void OnConnectionClosed() {}
    // A new connection was taken; its reports follow.
    virtual void OnAccepted() {}

    SOCKET m_connection = INVALID_SOCKET;

private:
    void Accept() {
        const SOCKET s = NPlatform::AcceptSocket(m_listener);
        if (s == INVALID_SOCKET)
            return;
        CloseConnection();
        m_connection = s;
        ++m_accepted;
        OnAccepted();
        NPlatform::AsyncSelect(s, this, m_connectionMsg, FD_READ | FD_WRITE | FD_CLOSE);
    }

    const UINT m_listenMsg;
    const UINT m_connectionMsg;
    SOCKET m_listener = INVALID_SOCKET;
    WORD m_port = 0;
    int m_accepted = 0;
};

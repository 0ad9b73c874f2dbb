/*
 * Joins the two ends so that packets pass both ways.
 */
#include "link/CommPhysicalLocal.h"

CCommPhysicalLocal::CCommPhysicalLocal() : m_peerLink(&m_peerEnd) {
    m_peerEnd.SetPeer(this);
    SetPeer(&m_peerEnd);
}

CCommPhysicalLocal::~CCommPhysicalLocal() = default;

#pragma once
// Observers of a service test's recorded data: told after every recording block that was appended,
// to the whole recorded data or to one of its tables.

class CScrCollDataNotify {
public:
    virtual ~CScrCollDataNotify() = default;
    virtual void OnNewData() = 0;
};

class CScrCollTableDataNotify {
public:
    virtual ~CScrCollTableDataNotify() = default;
    virtual void OnNewData() = 0;
};

#pragma once

#include <QString>

// The name the current user logged in with, as the system knows it; empty when it
// cannot be told.
class UserName final
{
public:
    static QString current();
};

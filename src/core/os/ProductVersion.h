#pragma once

#include <QString>

// The product version text of the running program; empty when it cannot be read.
class ProductVersion
{
public:
    static QString text();
};

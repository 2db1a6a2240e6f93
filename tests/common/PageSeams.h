#pragma once

#include "WidgetSeams.h"

#include "pages/ExtendedMode.h"

// The pages' one process-wide flag on top of the widgets' and the core's seams (see
// CoreSeams).
class PageSeams : public WidgetSeams
{
public:
    PageSeams() = default;
    ~PageSeams() { restorePages(); }
    Q_DISABLE_COPY_MOVE(PageSeams)

    // As the main window's hidden gesture leaves it; off by default.
    void setExtendedMode(bool on = true) { extendedMode = on; }

    void reset()
    {
        restorePages();
        WidgetSeams::reset();
    }

private:
    static void restorePages() { extendedMode = false; }
};

#pragma once

#include <QSizePolicy>
#include <QWidget>

// A panel, list or progress bar that a screen shows and hides keeps its room in the layout while hidden:
// the screen is laid out once for its largest state, so that the main window sizes its child window for
// it when it opens and nothing moves when the panel appears or goes.
inline void keepRoom(QWidget* panel)
{
    QSizePolicy policy = panel->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    panel->setSizePolicy(policy);
}

template <typename... Widgets> void keepRoom(QWidget* first, Widgets*... more)
{
    keepRoom(first);
    (keepRoom(more), ...);
}

#pragma once

class QLabel;

// Substitute faces run wider than the Windows faces that the templates were laid out
// for. A one-line caption that no longer fits grows to the left, where the templates
// leave room before a caption, instead of wrapping out of sight.
namespace LabelFit {
void growLeftToText(QLabel *label);
}

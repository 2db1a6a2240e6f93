#pragma once

#include "core/net/MacAddress.h"

#include <QLineEdit>
#include <QString>

class QMenu;

// A single-line field for a MAC address XX:XX:XX:XX:XX:XX laid over a fixed mask.
// Typing always overwrites, accepts hexadecimal digits only and writes the separators
// itself; deleting turns digits into "0" instead of closing the gap (except at the end
// of the text, which shortens it); pasted text is laid over the mask position by
// position. Setting the text with setText() is not filtered.
//
// Ctrl+C, Ctrl+V and Ctrl+X follow a flag that only the Ctrl key events reaching the
// field set and clear, not the modifier state of the key itself.
class CMACAddrEdit final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMACAddrEdit)

public:
    static constexpr int MASK_LENGTH = 17;

    explicit CMACAddrEdit(QWidget *parent = nullptr);

    // "%02X:%02X:%02X:%02X:%02X:%02X"
    static QString formatMacAddress(const MacAddress &mac);
    void setMacAddress(const MacAddress &mac) { setText(formatMacAddress(mac)); }

    // The six bytes of the text, one per digit pair of the mask; a missing or
    // non-hexadecimal digit counts as 0.
    MacAddress GetMacAddress() const;

    bool isControlKeyDown() const { return m_bControlKeyDown; }

    // The standard menu with Cut, Paste and Delete going through the rules below; the
    // caller owns it.
    QMenu *createContextMenu();

public slots:
    // Paste (Ctrl+V, menu): the clipboard text laid over the mask.
    void pasteOverMask();
    // Cut, clear, Delete, Ctrl+X, menu: the selection becomes zeros and separators, or
    // is removed when it reaches the end of the text. Nothing goes to the clipboard.
    void clearOverMask();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void typedCharacter(QChar character);
    void currentSelection(int &start, int &end) const;
    // Sets the selection as the platform's edit does for a start..end pair: the caret
    // goes to end, end may lie before start, and 0..-1 selects everything.
    void setEditSelection(int start, int end);
    void finishAt(const QString &text, int position);
    bool isDigitPosition(int position) const;
    bool isSeparatorPosition(int position) const;

    QString m_strMask;
    QString m_strAccepted;
    bool m_bControlKeyDown = false;
};

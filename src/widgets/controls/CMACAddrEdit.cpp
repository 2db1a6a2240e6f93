/*
 * Edits a MAC address under a fixed mask in which # stands for a hex digit and every other
 * character for a separator. Keys, paste, cut and delete are caught before QLineEdit can change
 * the text; each computes a whole new text by mask position and puts it back with setText(), then
 * restores caret or selection. Typing overwrites, and erasing inside the text puts 0 in place of a
 * digit, so the digits behind keep their places. The text can be shorter than the mask, and
 * GetMacAddress() fills what is missing with zeros.
 */
#include "CMACAddrEdit.h"

#include "core/net/HexDigit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace {
// A write at the end of the text appends; p never lies beyond the end.
void writeAt(QString &text, int position, QChar character)
{
    if (position < text.size())
        text[position] = character;
    else
        text.append(character);
}

// Standard key sequences whose default handling would edit the text past the mask.
bool isEditingShortcut(QKeyEvent *event)
{
    static const QKeySequence::StandardKey keys[] = {
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::Cut,
        QKeySequence::Paste,
        QKeySequence::Delete,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
        QKeySequence::Backspace,
    };
    for (const QKeySequence::StandardKey key : keys) {
        if (event->matches(key))
            return true;
    }
    return false;
}
} // namespace

// m_strAccepted holds capitals only, so characters are converted to upper case before they are
// checked against it.
CMACAddrEdit::CMACAddrEdit(QWidget *parent)
    : QLineEdit(parent), m_strMask(QStringLiteral("##:##:##:##:##:##")),
      m_strAccepted(QStringLiteral("0123456789ABCDEF"))
{
    // Keys reach the field one by one; an input method would compose text past the rules.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText | Qt::ImhLatinOnly);
    // A drop would insert text past the mask.
    setAcceptDrops(false);
    setDragEnabled(false);
}

QString CMACAddrEdit::formatMacAddress(const MacAddress &mac)
{
    return mac.toString();
}

// A position beyond the mask is neither digit nor separator, so both tests are false there.
bool CMACAddrEdit::isDigitPosition(int position) const
{
    return position >= 0 && position < m_strMask.size() && m_strMask.at(position) == u'#';
}

bool CMACAddrEdit::isSeparatorPosition(int position) const
{
    return position >= 0 && position < m_strMask.size() && m_strMask.at(position) != u'#';
}

// Reads by mask position, two digits to a byte; a missing or non-hex character counts as 0. "12:3"
// gives 12:30:00:00:00:00.
MacAddress CMACAddrEdit::GetMacAddress() const
{
    const QString current = text();
    MacAddress::Bytes mac{};
    std::size_t emitted = 0;
    bool expectingHigh = true;
    int high = 0;
    for (int p = 0; p < m_strMask.size() && emitted < mac.size(); ++p) {
        if (!isDigitPosition(p)) {
            expectingHigh = true;
            high = 0;
            continue;
        }
        const int nibble = p < current.size() ? qMax(0, hexDigitValue(current.at(p))) : 0;
        if (expectingHigh) {
            high = nibble;
            expectingHigh = false;
        } else {
            mac[emitted++] = quint8(high * 16 + nibble);
            expectingHigh = true;
        }
    }
    return MacAddress(mac);
}

// Without a selection both ends are the caret, so callers test start == end for that case.
void CMACAddrEdit::currentSelection(int &start, int &end) const
{
    if (hasSelectedText()) {
        start = selectionStart();
        end = selectionEnd();
    } else {
        start = end = cursorPosition();
    }
}

// 0 and -1 select everything. Other values are held within the text, as it may have become shorter
// since the caller read them. An end before the start selects backwards.
void CMACAddrEdit::setEditSelection(int start, int end)
{
    if (start == 0 && end == -1) {
        selectAll();
        return;
    }
    const int length = int(text().size());
    start = qBound(0, start, length);
    end = qBound(0, end, length);
    if (start == end)
        setCursorPosition(start);
    else
        setSelection(start, end - start);
}

// setText() moves the caret to the end, so the caret has to be placed after it.
void CMACAddrEdit::finishAt(const QString &newText, int position)
{
    setText(newText);
    setEditSelection(position, position);
}

// Applies one typed character, or a backspace, at the caret or the start of the selection. With
// "12" and the caret at its end, A first supplies the separator and gives "12:A". The rest of a
// selection is not removed by typing.
void CMACAddrEdit::typedCharacter(QChar character)
{
    character = character.toUpper();
    QString current = text();
    const int length = int(current.size());
    int start = 0;
    int end = 0;
    currentSelection(start, end);

    if (character == u'\b') {
        if (start == end && start > 0)
            --start;
        // At the end the text just gets shorter. Further in, removing would shift the digits
        // behind, so backspace after the 2 in "12:34" gives "10:34" with the caret before the 0.
        if (end == length) {
            current.remove(start, end - start);
        } else {
            for (int p = start; p < end; ++p) {
                if (isDigitPosition(p))
                    current[p] = u'0';
            }
        }
        finishAt(current, start);
        return;
    }

    int p = start;
    if (m_strAccepted.contains(character)) {
        if (p >= m_strMask.size())
            return;
        if (isSeparatorPosition(p)) {
            writeAt(current, p, m_strMask.at(p));
            ++p;
        }
        if (isDigitPosition(p)) {
            writeAt(current, p, character);
            ++p;
        }
        finishAt(current, p);
        return;
    }

    // A separator may also be typed where one is due; what else arrives here is dropped.
    if (isSeparatorPosition(p) && character == m_strMask.at(p)) {
        writeAt(current, p, character);
        finishAt(current, p + 1);
    }
}

// Serves the Delete key, Ctrl+X and the menu's cut and delete. In "12:34:56", clearing positions 1
// to 3 gives "10:04:56", while a selection that reaches the end is removed. Without a selection
// the text stays the same.
void CMACAddrEdit::clearOverMask()
{
    QString current = text();
    int start = 0;
    int end = 0;
    currentSelection(start, end);
    if (start != end) {
        if (end == current.size()) {
            current.remove(start, end - start);
        } else {
            // Characters beyond the mask (only setText() puts them there) stay as they are.
            for (int p = start; p < end; ++p) {
                if (isDigitPosition(p))
                    current[p] = u'0';
                else if (isSeparatorPosition(p))
                    current[p] = m_strMask.at(p);
            }
        }
    }
    setText(current);
    setEditSelection(start, end);
}

// Lays the clipboard text over the mask position by position. A separator position uses up the
// pasted character that falls on it, and a character that is no hex digit becomes 0: "12-3g" over
// a selected "AA:BB" gives "12:30".
void CMACAddrEdit::pasteOverMask()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    QString pasted = data->text();
    const qsizetype terminator = pasted.indexOf(QChar(u'\0'));
    if (terminator >= 0)
        pasted.truncate(terminator);

    QString current = text();
    const int length = int(current.size());
    int start = 0;
    int end = 0;
    currentSelection(start, end);

    int limit = 0;
    int selectionEnd = 0;
    // A selection bounds the paste to its own positions. A caret allows as many as the text still
    // lacks, so a full text takes nothing.
    if (start < end) {
        limit = end;
        selectionEnd = end;
    } else {
        // A text longer than the mask (only setText() makes one) counts as full.
        limit = qMax(start, start + (MASK_LENGTH - length));
        selectionEnd = limit - 1;
    }
    for (int p = start; p < limit && p < m_strMask.size(); ++p) {
        const int k = p - start;
        if (k >= pasted.size())
            break;
        if (isSeparatorPosition(p)) {
            writeAt(current, p, m_strMask.at(p));
        } else {
            const QChar character = pasted.at(k).toUpper();
            writeAt(current, p, m_strAccepted.contains(character) ? character : QChar(u'0'));
        }
    }
    setText(current);
    setEditSelection(start, selectionEnd);
}

// The order matters: first keys with a rule of their own, then characters, then editing shortcuts,
// and only what is left, such as the arrow keys, reaches QLineEdit.
void CMACAddrEdit::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Ctrl with a character key types a control character, which the typed rule drops
    // (Ctrl+Alt is AltGr on some keyboards and types ordinary characters).
    const bool control =
        modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier);
    const bool alt =
        modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier);
    const int key = event->key();

    switch (key) {
    // With Shift or Ctrl the base class would paste or copy on this key.
    case Qt::Key_Insert:
        event->accept();
        return;
    case Qt::Key_Control:
        // Kept from press to release; X, C and V below ask this flag and not the event's
        // modifiers.
        m_bControlKeyDown = true;
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Delete:
        clearOverMask();
        event->accept();
        return;
    case Qt::Key_Backspace:
        if (!control && !alt)
            typedCharacter(u'\b');
        event->accept();
        return;
    // These three go on after the switch: C alone is a hex digit, and with Ctrl held the code
    // below types nothing and accepts the event.
    case Qt::Key_X:
        if (m_bControlKeyDown)
            clearOverMask();
        break;
    case Qt::Key_C:
        if (m_bControlKeyDown)
            copy();
        break;
    case Qt::Key_V:
        if (m_bControlKeyDown)
            pasteOverMask();
        break;
    default:
        break;
    }

    const QString typed = event->text();
    // Qt's codes for keys without a character begin at Key_Escape; the test for printable text
    // covers keys above it that still type something.
    const bool characterKey = key < Qt::Key_Escape || (!typed.isEmpty() && typed.at(0).isPrint());
    if (characterKey) {
        if (alt) {
            // Alt+letter is a mnemonic of the dialog, not typing.
            event->ignore();
            return;
        }
        if (!control) {
            for (const QChar c : typed) {
                if (c.isPrint())
                    typedCharacter(c);
            }
        }
        event->accept();
        return;
    }
    if (isEditingShortcut(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CMACAddrEdit::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Control)
        m_bControlKeyDown = false;
    QLineEdit::keyReleaseEvent(event);
}

void CMACAddrEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    // Drop the composition; committed characters count as typed ones.
    QInputMethodEvent cleared;
    QLineEdit::inputMethodEvent(&cleared);
    for (const QChar c : committed) {
        if (c.isPrint())
            typedCharacter(c);
    }
}

QMenu *CMACAddrEdit::createContextMenu()
{
    // The edit's usual menu and texts; every edit replaces the whole text, so there is
    // nothing to undo.
    auto label = [](const char *source) {
        // The QLineEdit context reuses Qt's own translations of these texts.
        return QCoreApplication::translate("QLineEdit", source);
    };
    auto *menu = new QMenu(this);
    auto add = [menu](const QString &caption, const char *name, bool enabled) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        return action;
    };
    const bool selected = hasSelectedText();
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    add(label("&Undo"), "edit-undo", false);
    menu->addSeparator();
    connect(add(label("Cu&t"), "edit-cut", selected), &QAction::triggered, this,
            &CMACAddrEdit::clearOverMask);
    connect(add(label("&Copy"), "edit-copy", selected && echoMode() == QLineEdit::Normal),
            &QAction::triggered, this, &QLineEdit::copy);
    connect(add(label("&Paste"), "edit-paste", clipboard && clipboard->hasText()),
            &QAction::triggered, this, &CMACAddrEdit::pasteOverMask);
    connect(add(label("Delete"), "edit-delete", selected), &QAction::triggered, this,
            &CMACAddrEdit::clearOverMask);
    menu->addSeparator();
    connect(add(label("Select All"), "select-all",
                !displayText().isEmpty() && selectedText().size() != text().size()),
            &QAction::triggered, this, &QLineEdit::selectAll);
    return menu;
}

void CMACAddrEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CMACAddrEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button would paste the selection buffer unfiltered.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

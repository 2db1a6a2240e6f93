#include "DlgSerial.h"

#include "core/protocol/DeviceFieldRules.h"
#include "core/protocol/DeviceTable.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/platform/NumberReader.h"
#include "widgets/res/SerialPageTemplate.h"
#include "widgets/res/StringTable.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
const QString msgTime = QStringLiteral(
    QT_TRANSLATE_NOOP("DevicePage", "[%s]－「時間」（ミリ秒）の指定が無効または範囲外です。"));
const QString msgSize = QStringLiteral(
    QT_TRANSLATE_NOOP("DevicePage", "[%s]－「受信データサイズ」 の指定が無効または範囲外です。"));
const QString msgCharacterMalformed = QStringLiteral(
    QT_TRANSLATE_NOOP("DevicePage", "[%s]－「受信キャラクター」（16進数）の指定が不正です。"));
const QString msgCharacterRange = QStringLiteral(QT_TRANSLATE_NOOP(
    "DevicePage", "[%s]－「受信キャラクター」（16進数）の指定が無効または範囲外です。"));
const QString msgTriggerMalformed = QStringLiteral(
    QT_TRANSLATE_NOOP("DevicePage", "[%s]－「トリガーコード」（16進数）の指定が不正です。"));
const QString msgTriggerRange = QStringLiteral(QT_TRANSLATE_NOOP(
    "DevicePage", "[%s]－「トリガーコード」（16進数）の指定が無効または範囲外です。"));

// The five lists in the order they are stored, with the size of their code table, the
// message for a missing choice and how a list position reads from and goes into a block.
struct SerialList
{
    int id;
    int tableSize;
    QString message;
    // The two accessors have to belong to the same setting. Their signatures are alike for all
    // five, so the compiler accepts a mixed-up pair.
    int (DeviceInfoBlock::*position)() const;
    void (DeviceInfoBlock::*setPosition)(int);
};

const std::array<SerialList, 5> &serialLists()
{
    using B = DeviceInfoBlock;
    static const std::array<SerialList, 5> lists{{
        {IDC_SER_BAUD_RATE, int(B::baudRateCodes.size()),
         QStringLiteral(QT_TRANSLATE_NOOP("DevicePage", "[%s]－「ボーレート」の指定が無効です。")),
         &B::baudRatePosition, &B::setBaudRatePosition},
        {IDC_SER_DATA_BITS, int(B::dataBitsCodes.size()),
         QStringLiteral(
             QT_TRANSLATE_NOOP("DevicePage", "[%s]－「データビット」の指定が無効です。")),
         &B::dataBitsPosition, &B::setDataBitsPosition},
        {IDC_SER_PARITY, int(B::parityCodes.size()),
         QStringLiteral(QT_TRANSLATE_NOOP("DevicePage", "[%s]－「パリティー」の指定が無効です。")),
         &B::parityPosition, &B::setParityPosition},
        {IDC_SER_STOP_BITS, int(B::stopBitsCodes.size()),
         QStringLiteral(
             QT_TRANSLATE_NOOP("DevicePage", "[%s]－「ストップビット」の指定が無効です。")),
         &B::stopBitsPosition, &B::setStopBitsPosition},
        {IDC_SER_FLOW_CONTROL, int(B::flowControlCodes.size()),
         QStringLiteral(QT_TRANSLATE_NOOP("DevicePage", "[%s]－「フロー制御」の指定が無効です。")),
         &B::flowControlPosition, &B::setFlowControlPosition},
    }};
    return lists;
}

// The position in this array is also the byte's offset inside the trigger code, so the order
// matters.
constexpr std::array<int, 3> triggerCodeIds{IDC_SER_TRIGGER_CODE_0, IDC_SER_TRIGGER_CODE_1,
                                            IDC_SER_TRIGGER_CODE_2};

QString hexByte(quint8 value)
{
    // Pads to two digits, so 10 gives "0A" and 255 gives "FF".
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}
} // namespace

DlgSerial::DlgSerial(QWidget *parent) : DevicePage(serialPageTemplate(), IDS_TAB_SERIAL, parent)
{
    control<QLineEdit>(IDC_SER_CHARACTER)->setMaxLength(2);
    // An index of -1 means no choice. A list still in this state refuses the store while it is
    // enabled.
    for (const SerialList &list : serialLists())
        control<QComboBox>(list.id)->setCurrentIndex(-1);
    // On a tab page the page's own surface, not the button face, is behind the hints.
    for (const int id : {IDC_SER_TIME_HINT, IDC_SER_SIZE_HINT, IDC_SER_CHARACTER_HINT}) {
        control<CStaticEx>(id)->setTextColor(QColor(167, 0, 47));
        control<CStaticEx>(id)->setTransparent(true);
    }
    ShowExtendedControls(extendedMode());
}

// The debug, configuration and trigger-code controls are not switched here, so disabling the page
// does not keep them from being stored in extended mode.
void DlgSerial::EnableControls(bool enable)
{
    enableControls({IDC_SER_BAUD_RATE_LABEL, IDC_SER_DATA_BITS_LABEL, IDC_SER_PARITY_LABEL,
                    IDC_SER_STOP_BITS_LABEL, IDC_SER_FLOW_CONTROL_LABEL, IDC_SER_BAUD_RATE,
                    IDC_SER_DATA_BITS, IDC_SER_PARITY, IDC_SER_STOP_BITS, IDC_SER_FLOW_CONTROL,
                    IDC_SER_TIME_LABEL, IDC_SER_TIME, IDC_SER_TIME_HINT, IDC_SER_SIZE_LABEL,
                    IDC_SER_SIZE, IDC_SER_SIZE_HINT, IDC_SER_CHARACTER_LABEL, IDC_SER_CHARACTER,
                    IDC_SER_CHARACTER_HINT},
                   enable);
}

void DlgSerial::ShowExtendedControls(bool on)
{
    showControls({IDC_SER_DEBUG_MODE, IDC_SER_CONFIG_MODE, IDC_SER_TRIGGER_CODE_LABEL,
                  IDC_SER_TRIGGER_CODE_0, IDC_SER_TRIGGER_CODE_1, IDC_SER_TRIGGER_CODE_2},
                 on);
}

void DlgSerial::LoadFromBlock(const DeviceEntry &entry)
{
    const DeviceInfoBlock &block = entry.block;
    if (!block.isValid())
        return;
    using B = DeviceInfoBlock;

    setText(IDC_SER_TIME, QString::number(block.number(B::packetTime)));
    setText(IDC_SER_SIZE, QString::number(block.number(B::packetSize)));
    setText(IDC_SER_CHARACTER, hexByte(block.byte(B::packetCharacter.offset)));
    // A position without an item leaves the box with no choice, which StoreToBlock() refuses while
    // the list is enabled.
    for (const SerialList &list : serialLists())
        control<QComboBox>(list.id)->setCurrentIndex((block.*list.position)());
    // The byte works in reverse: 0 ticks the box and any other value clears it. A 5 read here goes
    // back as 1 when stored in extended mode with the box still clear.
    setChecked(IDC_SER_DEBUG_MODE, block.byte(B::debugOff.offset) == 0);
    setChecked(IDC_SER_CONFIG_MODE, block.flag(B::serialConfigMode));
    for (int i = 0; i < 3; ++i)
        setText(triggerCodeIds[i], hexByte(block.byte(B::triggerCode.offset + i)));
}

bool DlgSerial::StoreToBlock(DeviceEntry &entry, bool reportErrors)
{
    DeviceInfoBlock &block = entry.block;
    if (!block.isValid())
        return true; // nothing to store into
    using B = DeviceInfoBlock;
    using Hex = NumberReader::HexStatus;
    normalizeTexts(block);

    if (isControlEnabled(IDC_SER_TIME)) {
        const auto value = NumberReader::readLeading(text(IDC_SER_TIME));
        // The range check sees the full number; 65546 cast to 16 bits first would come out as 10.
        if (!value || !DeviceFieldRules::inRange(DeviceFieldRules::of(B::packetTime), *value))
            return refuse(reportErrors, msgTime, QMessageBox::Warning, IDC_SER_TIME);
        block.setNumber(B::packetTime, quint16(*value));
    }
    if (isControlEnabled(IDC_SER_SIZE)) {
        const auto value = NumberReader::readLeading(text(IDC_SER_SIZE));
        if (!value || !DeviceFieldRules::inRange(DeviceFieldRules::of(B::packetSize), *value))
            return refuse(reportErrors, msgSize, QMessageBox::Warning, IDC_SER_SIZE);
        block.setNumber(B::packetSize, quint16(*value));
    }
    if (isControlEnabled(IDC_SER_CHARACTER)) {
        const auto character = NumberReader::readHexByte(text(IDC_SER_CHARACTER));
        if (character.status == Hex::Malformed)
            return refuse(reportErrors, msgCharacterMalformed, QMessageBox::NoIcon,
                          IDC_SER_CHARACTER);
        if (character.status == Hex::OutOfRange)
            return refuse(reportErrors, msgCharacterRange, QMessageBox::NoIcon, IDC_SER_CHARACTER);
        block.setByte(B::packetCharacter.offset, character.value);
    }
    for (const SerialList &list : serialLists()) {
        // A disabled list keeps its code in the block and needs no choice.
        if (!isControlEnabled(list.id))
            continue;
        const int position = control<QComboBox>(list.id)->currentIndex();
        // Both ends count: -1 is a box without a choice, and a box could hold more items than the
        // table has codes. With a table of 3 codes, positions 0 to 2 pass.
        if (position < 0 || position >= list.tableSize)
            return refuse(reportErrors, list.message, QMessageBox::NoIcon, list.id);
        (block.*list.setPosition)(position);
    }

    if (extendedMode()) {
        // Writes 0 for a ticked box, matching the reversed test in LoadFromBlock().
        block.setByte(B::debugOff.offset, isChecked(IDC_SER_DEBUG_MODE) ? 0 : 1);
        block.setFlag(B::serialConfigMode, isChecked(IDC_SER_CONFIG_MODE));
        // Read whatever their enabled state.
        for (int i = 0; i < 3; ++i) {
            // Each code is written before the next is read, so a refusal at the third box leaves
            // the first two changed in the block.
            const auto code = NumberReader::readHexByte(text(triggerCodeIds[i]));
            if (code.status == Hex::Malformed)
                return refuse(reportErrors, msgTriggerMalformed, QMessageBox::NoIcon,
                              triggerCodeIds[i]);
            if (code.status == Hex::OutOfRange)
                return refuse(reportErrors, msgTriggerRange, QMessageBox::NoIcon,
                              triggerCodeIds[i]);
            block.setByte(B::triggerCode.offset + i, code.value);
        }
    }
    return true;
}

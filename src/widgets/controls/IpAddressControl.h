#pragma once

#include <QFrame>

#include <array>

class QLineEdit;

// An IPv4 address in four fields of 0 to 255. A field may be left blank and reads as 0;
// a control whose four fields are all blank is "blank", which callers tell apart from
// 0.0.0.0. Typing takes digits only; "." or a blank moves on to the next field, and so
// does a third digit. A field typed above 255 becomes 255.
class IpAddressControl final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IpAddressControl)

public:
    static constexpr int FIELD_COUNT = 4;

    explicit IpAddressControl(QWidget *parent = nullptr);

    // Field 0 is the first byte of the address as written (the most significant).
    std::array<quint8, 4> bytes() const;
    // First field in bits 24..31.
    quint32 address() const;
    void setBytes(const std::array<quint8, 4> &bytes);
    void setAddress(quint32 address);
    // Makes every field blank.
    void clear();

    bool isBlank() const;
    int filledFieldCount() const;
    bool isFieldBlank(int field) const;

    // Focus to the field with its whole text selected.
    void focusField(int field);
    QLineEdit *field(int field) const;

    // The name a screen reader gives the control, and each field's, "caption 1/4" onwards.
    void setAccessibleCaption(const QString &caption);

signals:
    void addressChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onFieldEdited(int index);
    int fieldValue(int index) const;
    int dotWidth() const;

    std::array<QLineEdit *, FIELD_COUNT> m_fields{};
};

#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

#include "comment_history.h"
#include "settings_file.h"
#include "time_of_day.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The add-reminder dialog "時刻追加": the time, comment and display seconds of one new reminder,
// with the comment history to pick from and prune. A new one is made for every add.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    // `locale` gives the separators the OK check reads the time and the seconds with.
    explicit TForm2(QWidget *owner = nullptr, TimeLocale locale = {});

    QLabel *Label1;
    QLineEdit *Edit1;  // time
    QLabel *Label2;
    QComboBox *ComboBox1;  // comment
    QLabel *Label3;
    QLineEdit *Edit2;  // display seconds
    QPushButton *Button1;  // OK
    QPushButton *Button2;  // Cancel
    QPushButton *Button3;  // delete entry

    // OK: shows every message that applies, in order; closes the dialog as accepted only when
    // the time parses and the seconds read as a number of 0 or more.
    void Button1Click();
    // Cancel: closes the dialog, not accepted.
    void Button2Click();
    // Delete entry: removes the entry picked in the comment list, leaving its text in the field.
    // Does nothing when no entry is picked.
    void Button3Click();

    // Offers `list` in the comment field, whose text stays the placeholder.
    void setCommentList(CommentList list);

    bool accepted() const { return Accepted; }
    std::int32_t itemCount() const { return comments_.itemCount; }
    const CommentList &commentList() const { return comments_; }
    // The picked entry (unless edited since) and the comment field's text.
    CommentChoice commentChoice() const;
    Bytes timeText() const;
    Bytes secondsText() const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void placeOnOwnerScreen(QWidget *owner);
    void keepOuterSize();

    TimeLocale locale_;
    bool Accepted = false;
    // The list ComboBox1 shows, in the model's bytes; its itemCount is the dialog's ItemCount.
    CommentList comments_;
    std::optional<std::size_t> pickedEntry_;
};

// The dialog made as the program starts; it is never shown.
extern TForm2 *Form2;

// The add flow behind the main window's "時刻追加": shows a new TForm2 owned by `owner` modally,
// then brings `state`'s comment history up to date (Cancel included) and, when accepted, writes the
// new reminder into the table's last row and sorts the table. A row whose time does not parse makes
// the sort throw ConversionError; the new row and the history change then stand, unsorted.
void RunAddFlow(QWidget *owner, SettingsState &state, const TimeLocale &locale);

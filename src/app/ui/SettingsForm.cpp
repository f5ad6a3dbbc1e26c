/*
 * Edits a copy of the settings through controls built from a table of declarations. BuildPages
 * creates them and records check boxes, radio buttons and number edits in Bound, while the
 * composite pieces are kept in members of their own. LoadFrom fills both sorts and StoreInto reads
 * both back, so a new kind of control needs a branch in each. Marker names and rating colours live
 * in Markers and RatingColours, and their widgets only show them. Switch and number changes run
 * through SwitchClick or RangeChange to UpdateApply, which decides whether the dialog can be
 * confirmed.
 */
#include "app/ui/SettingsForm.h"

#include "app/core/HotKeyText.h"
#include "app/ui/HelpViewer.h"
#include "app/ui/ModalRunner.h"
#include "app/ui/WinColor.h"
#include "base/DateFunctions.h"
#include "controls/MFButton.h"
#include "controls/MMButton.h"
#include "controls/MultiEdit.h"
#include "organizer/ui/FolderTreeDelegate.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QStyle>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

using namespace SettingsPages;
using TField = AppSettings::TSettingDecl::TField;

namespace {

// The row index ties these names to RatingFields, RatingSamples and RatingColours, so all must
// keep one order. Row 0 is the unrated case, which shifts the bands by one: row 3 is "20 to 29"
// and edits ListRatingTextColor02.
const char* const RatingRowNames[11] = {"Unrated",  "0 to 9",   "10 to 19", "20 to 29", "30 to 39", "40 to 49",
                                        "50 to 59", "60 to 69", "70 to 79", "80 to 89", "90 to 100"};

// The eleven colour fields, row by row.
qint32 TAppSettings::*const RatingFields[11] = {
    &TAppSettings::ListRatingTextColorDef, &TAppSettings::ListRatingTextColor00,
    &TAppSettings::ListRatingTextColor01,  &TAppSettings::ListRatingTextColor02,
    &TAppSettings::ListRatingTextColor03,  &TAppSettings::ListRatingTextColor04,
    &TAppSettings::ListRatingTextColor05,  &TAppSettings::ListRatingTextColor06,
    &TAppSettings::ListRatingTextColor07,  &TAppSettings::ListRatingTextColor08,
    &TAppSettings::ListRatingTextColor09};

// ColorWindowText is a marker, not a colour of its own: it is looked up in the widget's palette at
// the time of the call, so such a row takes on the desktop's text colour.
QColor ShownColour(qint32 stored, const QWidget* widget) {
    if (stored == TAppSettings::ColorWindowText) return widget->palette().color(QPalette::WindowText);
    return WinColor(quint32(stored));
}

// Packs red into the lowest byte, then green, then blue, and drops alpha. Red 255, green 128, blue
// 0 gives 255 + 128 * 256 = 33023.
qint32 StoredColour(const QColor& colour) {
    return qint32(quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16);
}

// The value of a bool or integer field as a number (a bool: 1 or 0).
qint32 NumberOf(const TAppSettings& s, const TField& field) {
    // The field is a variant of member pointers, so the type it holds selects the branch. A field
    // of another type reads as 0.
    if (const auto* flag = std::get_if<bool TAppSettings::*>(&field)) return s.**flag ? 1 : 0;
    if (const auto* number = std::get_if<qint32 TAppSettings::*>(&field)) return s.**number;
    return 0;
}

// The counterpart of NumberOf: any value but 0 sets a bool field to true, and a field that is
// neither bool nor integer is left as it was.
void SetNumber(TAppSettings& s, const TField& field, qint32 value) {
    if (const auto* flag = std::get_if<bool TAppSettings::*>(&field)) s.**flag = value != 0;
    if (const auto* number = std::get_if<qint32 TAppSettings::*>(&field)) s.**number = value;
}

// The dialog's buttons: the program's own picture buttons with a raised face.
template <class TButton>
TButton* DialogButton(const QString& caption, const QString& hint = QString()) {
    auto* button = new TButton;
    button->SetCaption(caption);
    button->SetFlatButton(true);
    button->SetFramed3d(true);
    if (!hint.isEmpty()) button->setToolTip(hint);
    // The ampersand only marks the access key and is not drawn, so "&Apply" is measured as
    // "Apply". The 20 added pixels are the margin, and very short captions such as "..." still get
    // a width of 30.
    const int width = button->fontMetrics().horizontalAdvance(QString(caption).remove(QLatin1Char('&'))) + 20;
    button->setFixedSize(std::max(width, 30), 26);
    return button;
}

// The buttons of one field share its setting name, so the value is added to tell them apart.
QString RadioName(const TSettingControl& control) {
    return control.SettingName() + QLatin1Char('=') + QString::number(control.Value);
}

} // namespace

// Original is bound to the caller's object, not copied, so that object must outlive the dialog:
// SwitchClick and "&Apply" both start from it. The controls must exist before LoadFrom runs, which
// is why it comes near the end.
TSettingsForm::TSettingsForm(const TAppSettings& settings, QWidget* parent)
    : QDialog(parent), Original(settings) {
    setWindowTitle(QStringLiteral("Orvelle - Settings"));
    setObjectName(QStringLiteral("SettingsForm"));

    tv = new QTreeWidget;
    tv->setHeaderHidden(true);
    tv->setColumnCount(1);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv->setFixedWidth(200);
    TitleLabel = new QLabel(QStringLiteral("Settings"));
    QFont titleFont = TitleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    TitleLabel->setFont(titleFont);
    Pages = new QStackedWidget;

    MMButton2 = DialogButton<TMMButton>(QStringLiteral("&Apply"));
    MMButton2->setFixedWidth(90);
    MMButton1 = DialogButton<TMMButton>(QStringLiteral("&Cancel"));
    MMButton1->setFixedWidth(90);
    MMButton4 = DialogButton<TMMButton>(QString(), QStringLiteral("Help"));
    // The program's own help picture, as on the tips window: the style's
    // stand-in differs from desktop to desktop and reads as no help sign.
    MMButton4->SetBitmapUp(QImage(QStringLiteral(":/orvelle/dialogs/help.png"))
                               .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    MMButton4->SetTransparentColor(QColor());
    MMButton4->setFixedSize(30, 26);

    auto* right = new QVBoxLayout;
    right->addWidget(TitleLabel);
    right->addWidget(Pages, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(tv);
    body->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MMButton4);
    buttons->addStretch(1);
    buttons->addWidget(MMButton2);
    buttons->addWidget(MMButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // FormCreate: the pages, the tree fully expanded, page 0.
    BuildPages();
    // A child item is created under nodes[node.Parent], so PageTree() must list each parent before
    // its children. The loop index goes into the item's user data and is the page's index in
    // Pages, whatever the item's place in the tree.
    std::array<QTreeWidgetItem*, PageCount> nodes{};
    for (int page = 0; page < PageCount; ++page) {
        const TPageNode& node = PageTree()[page];
        nodes[page] = node.Parent < 0 ? new QTreeWidgetItem(tv) : new QTreeWidgetItem(nodes[node.Parent]);
        nodes[page]->setText(0, node.Text);
        nodes[page]->setData(0, Qt::UserRole, page);
    }
    tv->expandAll();
    Pages->setCurrentIndex(0);
    // When the new item is refused, the old one is made current again with the tree's signals
    // blocked, as this handler would otherwise be entered a second time.
    connect(tv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem* old) {
        if (!tvChanging(item)) {
            QSignalBlocker block(tv);
            tv->setCurrentItem(old);
            return;
        }
        tvChange(item);
    });
    connect(MMButton2, &QAbstractButton::clicked, this, &TSettingsForm::MMButton2Click);
    connect(MMButton1, &QAbstractButton::clicked, this, &TSettingsForm::MMButton1Click);
    connect(MMButton4, &QAbstractButton::clicked, this, &TSettingsForm::MMButton4Click);

    LoadFrom(settings);
    resize(720, 520);
}

// Walks the declarations in order, and that order is the layout: group, numberRow and the radio
// groups carry state from one declaration to the next. LoadFrom uses the marker list, browser
// list, date, comments, hot-key and rating widgets without a null check, so Controls() must
// declare each of those pieces.
void TSettingsForm::BuildPages() {
    std::array<QVBoxLayout*, PageCount> pageLayouts{};
    std::array<bool, PageCount> filled{};
    for (int page = 0; page < PageCount; ++page) {
        auto* widget = new QWidget;
        pageLayouts[page] = new QVBoxLayout(widget);
        Pages->addWidget(widget);
    }
    QVBoxLayout* group = nullptr;
    std::map<QString, QButtonGroup*> radioGroups; // one group per field and page
    QHBoxLayout* numberRow = nullptr;
    for (const TSettingControl& control : Controls()) {
        // While a group is open its box takes the control, whatever page the control names. A
        // group therefore has to be closed by ckEndGroup before controls of another page follow.
        QVBoxLayout* target = group ? group : pageLayouts[control.Page];
        if (control.Kind != TControlKind::ckNumber) numberRow = nullptr;
        switch (control.Kind) {
        // A box is added to the page itself, not to target, so a group declared inside an open
        // group would stand below it and not within it.
        case TControlKind::ckGroup: {
            auto* box = new QGroupBox(control.Caption);
            pageLayouts[control.Page]->addWidget(box);
            group = new QVBoxLayout(box);
            break;
        }
        case TControlKind::ckEndGroup:
            group = nullptr;
            break;
        case TControlKind::ckLabel: {
            auto* label = new QLabel(control.Caption);
            label->setWordWrap(true);
            target->addWidget(label);
            break;
        }
        case TControlKind::ckCheck: {
            auto* check = new QCheckBox(control.Caption);
            check->setObjectName(control.SettingName());
            connect(check, &QCheckBox::toggled, this, &TSettingsForm::SwitchClick);
            target->addWidget(check);
            Bound.push_back({&control, check});
            // A check box followed by its number edit shares the edit's row.
            numberRow = new QHBoxLayout;
            numberRow->addWidget(check);
            numberRow->addStretch(1);
            target->addLayout(numberRow);
            // Leaving the loop body here skips the reset of numberRow at its end. Only the very
            // next declaration can use the row, since any kind but a number edit clears it first.
            continue; // keep numberRow for a following number edit
        }
        case TControlKind::ckRadio: {
            auto* radio = new QRadioButton(control.Caption);
            radio->setObjectName(RadioName(control));
            // Qt makes radio buttons with the same parent exclude one another. A button group per
            // field keeps two fields on one page independent, and the page number in the key
            // separates the same field shown on two pages.
            QButtonGroup*& buttons = radioGroups[QString::number(control.Page) + control.SettingName()];
            if (!buttons) buttons = new QButtonGroup(this);
            buttons->addButton(radio);
            connect(radio, &QRadioButton::toggled, this, &TSettingsForm::SwitchClick);
            target->addWidget(radio);
            Bound.push_back({&control, radio});
            break;
        }
        case TControlKind::ckNumber: {
            auto* edit = new TRzMultiEdit;
            edit->SetInputType(meInteger);
            edit->setObjectName(control.SettingName());
            edit->setFixedWidth(70);
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { RangeChange(edit); });
            // With a check box just before it, the edit joins that row: the row's closing stretch
            // is taken out so the edit stands beside the box, and a new one is added at the end.
            // Otherwise the edit gets a row of its own.
            QHBoxLayout* row = numberRow;
            if (!row) {
                row = new QHBoxLayout;
                target->addLayout(row);
            } else {
                row->takeAt(row->count() - 1); // the stretch
            }
            if (!control.Caption.isEmpty()) row->addWidget(new QLabel(control.Caption));
            row->addWidget(edit);
            if (!control.After.isEmpty()) row->addWidget(new QLabel(control.After));
            row->addStretch(1);
            Bound.push_back({&control, edit});
            break;
        }
        default:
            if (QWidget* widget = BuildSpecial(control)) {
                // A list takes the page's spare height; other pieces keep their own.
                const bool list = control.Kind == TControlKind::ckMarkerNames;
                target->addWidget(widget, list ? 1 : 0);
                if (list && target == pageLayouts[control.Page]) filled[control.Page] = true;
            }
            break;
        }
        numberRow = nullptr;
    }
    // The stretch pushes the controls to the top of the page. A page whose marker list stands
    // directly in the page layout goes without it, because the list and the stretch would share
    // the spare height.
    for (int page = 0; page < PageCount; ++page)
        if (!filled[page]) pageLayouts[page]->addStretch(1);
}

// Builds the pieces that don't fit the pattern of one widget for one bound field. They are not
// entered in Bound; LoadFrom and StoreInto reach them through the members set here. A kind without
// a branch yields an empty widget.
QWidget* TSettingsForm::BuildSpecial(const TSettingControl& control) {
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    switch (control.Kind) {
    case TControlKind::ckDateStyle:
        layout->addWidget(new QLabel(control.Caption));
        // Left empty here: LoadFrom adds the entries, since they are samples of the current date
        // and time.
        DateStyleBox = new QComboBox;
        DateStyleBox->setObjectName(AppSettings::SettingName(&TAppSettings::DataFormatOfDataGrid));
        layout->addWidget(DateStyleBox);
        break;
    case TControlKind::ckCommentsColumn:
        layout->addWidget(new QLabel(control.Caption));
        CommentsBox = new QComboBox;
        CommentsBox->setObjectName(AppSettings::SettingName(&TAppSettings::ShowCommentsUnderColumn));
        // The entry's index is not the stored value. CommentsColumnEntry and CommentsColumnSetting
        // translate between the two, so changing the order of these entries means changing both
        // functions.
        CommentsBox->addItems({QStringLiteral("Show underneath Bookmark Title"),
                               QStringLiteral("Show underneath Bookmark URL")});
        CommentsBox->setCurrentIndex(0);
        layout->addWidget(CommentsBox);
        break;
    case TControlKind::ckRatingColours:
        layout->addWidget(BuildRatingRows());
        break;
    case TControlKind::ckHotKey: {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(control.Caption));
        HotKeyBox = new QKeySequenceEdit;
        HotKeyBox->setObjectName(AppSettings::SettingName(&TAppSettings::AddURL_hotkeytext));
        row->addWidget(HotKeyBox, 1);
        layout->addLayout(row);
        break;
    }
    case TControlKind::ckMarkerNames:
        vst = new QTreeWidget;
        vst->setObjectName(QStringLiteral("MarkerNames"));
        vst->setColumnCount(1);
        vst->setHeaderLabels({control.Caption});
        vst->setRootIsDecorated(false);
        // A click on a row starts editing its name; so do Enter, Space and
        // the keys of vstKeyUp, which are not typed into the name.
        vst->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The filter sees a key press before the list does, so vstKeyUp can swallow it before the
        // list's own key handling, such as its search by typed letters.
        vst->installEventFilter(this);
        connect(vst, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { vst->editItem(item, 0); });
        for (int row = 0; row < TAppSettings::MarkerCount; ++row) {
            auto* item = new QTreeWidgetItem(vst);
            item->setIcon(0, QIcon(MarkerPixmap(row)));
            // Without this flag editItem would open no editor.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
        // Connected after the rows are made, because setting an icon or flags also raises
        // itemChanged and would send empty texts to vstNewText.
        connect(vst, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
            vstNewText(vst->indexOfTopLevelItem(item), item->text(0));
        });
        layout->addWidget(vst);
        break;
    case TControlKind::ckBrowserList:
        layout->addWidget(BuildBrowserList());
        break;
    default:
        break;
    }
    return widget;
}

QWidget* TSettingsForm::BuildRatingRows() {
    auto* widget = new QWidget;
    auto* grid = new QGridLayout(widget);
    for (int row = 0; row < 11; ++row) {
        grid->addWidget(new QLabel(QString::fromLatin1(RatingRowNames[row])), row, 0);
        auto* sample = new QLabel(QStringLiteral("Sample Text"));
        sample->setObjectName(AppSettings::SettingName(RatingFields[row]));
        sample->setFrameShape(QFrame::Panel);
        sample->setFrameShadow(QFrame::Sunken);
        sample->setAlignment(Qt::AlignCenter);
        sample->setMinimumWidth(120);
        sample->installEventFilter(this);
        // eventFilter recognises a colour sample by this property and takes the row from it, so no
        // other filtered widget may carry a property of that name.
        sample->setProperty("row", row);
        RatingSamples[row] = sample;
        auto* change = DialogButton<TMMButton>(QStringLiteral("..."), QStringLiteral("Change color"));
        change->setObjectName(QStringLiteral("MMButton7_") + QString::number(row));
        auto* reset = DialogButton<TMMButton>(QStringLiteral("use default"), QStringLiteral("Sets the color to Normal Black"));
        reset->setObjectName(QStringLiteral("MMButton8_") + QString::number(row));
        connect(change, &QAbstractButton::clicked, this, [this, row] { MMButton7Click(row); });
        connect(reset, &QAbstractButton::clicked, this, [this, row] { MMButton8Click(row); });
        grid->addWidget(sample, row, 1);
        grid->addWidget(change, row, 2);
        grid->addWidget(reset, row, 3);
    }
    // The empty fifth column takes the spare width and keeps the four used ones together on the
    // left.
    grid->setColumnStretch(4, 1);
    return widget;
}

QWidget* TSettingsForm::BuildBrowserList() {
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    vstURLList = new QTreeWidget;
    vstURLList->setObjectName(QStringLiteral("BrowserDDEList"));
    vstURLList->setColumnCount(2);
    vstURLList->setHeaderLabels({QStringLiteral("Priority"), QStringLiteral("Application")});
    vstURLList->setRootIsDecorated(false);
    // The order of the rows is the setting itself, so the view must not sort them.
    vstURLList->setSortingEnabled(false);
    layout->addWidget(vstURLList);
    auto* buttons = new QHBoxLayout;
    MFButton1 = DialogButton<TMFButton>(QStringLiteral("Move Up"));
    MFButton2 = DialogButton<TMFButton>(QStringLiteral("Move Down"));
    for (TMFButton* button : {MFButton1, MFButton2}) {
        button->SetTabStop(true);
        button->setFixedWidth(90);
    }
    connect(MFButton1, &QAbstractButton::clicked, this, &TSettingsForm::MFButton1Click);
    connect(MFButton2, &QAbstractButton::clicked, this, &TSettingsForm::MFButton2Click);
    buttons->addWidget(MFButton1);
    buttons->addWidget(MFButton2);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return widget;
}

// Expects every control to exist. Setting values raises the same signals as the user's input, so
// the handlers also run while the form is half filled; the closing SwitchClick settles the final
// state.
void TSettingsForm::LoadFrom(const TAppSettings& s) {
    LoadBrowserList(s.BrowserDDEList);
    Markers = s.MarkerNames;
    {
        // The names come straight from Markers, so itemChanged is held back to keep vstNewText
        // from handling them as user edits.
        QSignalBlocker block(vst);
        for (int row = 0; row < TAppSettings::MarkerCount; ++row)
            vst->topLevelItem(row)->setText(0, Markers[row]);
    }
    for (const TBoundControl& bound : Bound) {
        const TSettingControl& control = *bound.Decl;
        switch (control.Kind) {
        case TControlKind::ckCheck:
            // std::get throws when the variant holds another type, so a check box may only be
            // declared for a bool field, just as a number edit needs an integer one.
            static_cast<QCheckBox*>(bound.Widget)->setChecked(s.*std::get<bool TAppSettings::*>(control.Field));
            break;
        case TControlKind::ckRadio: {
            // A value no button has leaves every button of the field clear.
            const qint32 value = NumberOf(s, control.Field);
            auto* radio = static_cast<QRadioButton*>(bound.Widget);
            // An exclusive group refuses to uncheck its checked button. With exclusivity lifted
            // for the moment, each button is set by itself: a value of 5 with buttons for 0, 1 and
            // 2 leaves all three clear.
            radio->group()->setExclusive(false);
            radio->setChecked(value == control.Value);
            radio->group()->setExclusive(true);
            break;
        }
        case TControlKind::ckNumber:
            static_cast<TRzMultiEdit*>(bound.Widget)
                ->setText(QString::number(s.*std::get<qint32 TAppSettings::*>(control.Field)));
            break;
        default:
            break;
        }
    }
    // Read once, so that all twelve samples show the same moment.
    const double now = NowDateTime();
    DateStyleBox->clear();
    for (int style = 0; style < 12; ++style)
        DateStyleBox->addItem(FormatDateTimeStyle(style, now));
    DateStyleBox->setCurrentIndex(s.DataFormatOfDataGrid);
    CommentsBox->setCurrentIndex(CommentsColumnEntry(s.ShowCommentsUnderColumn));
    HotKeyBox->setKeySequence(HotKeyFromText(s.AddURL_hotkeytext));
    for (int row = 0; row < 11; ++row)
        SetRatingColour(row, s.*RatingFields[row]);
    // toggled is raised only when a state really changes, so a box that already had the right
    // state has not updated the edits depending on it. This call does so in any case.
    SwitchClick();
}

// Writes over the fields that have a control and leaves the rest of s alone, so the caller should
// pass a full copy of the settings. Input that gives no value leaves its field unchanged.
void TSettingsForm::StoreInto(TAppSettings& s) const {
    s.BrowserDDEList = StoreBrowserList();
    s.MarkerNames = Markers;
    for (const TBoundControl& bound : Bound) {
        const TSettingControl& control = *bound.Decl;
        switch (control.Kind) {
        case TControlKind::ckCheck:
            s.*std::get<bool TAppSettings::*>(control.Field) = static_cast<QCheckBox*>(bound.Widget)->isChecked();
            break;
        case TControlKind::ckRadio:
            // The checked button gives its value; with none checked the field stays.
            if (static_cast<QRadioButton*>(bound.Widget)->isChecked())
                SetNumber(s, control.Field, control.Value);
            break;
        case TControlKind::ckNumber: {
            const auto field = std::get<qint32 TAppSettings::*>(control.Field);
            // A text without a number gives no value and the old one stays. The value written is
            // the one RangedNumber returns for the field's declaration, which can differ from the
            // text as typed.
            if (const auto value = RangedNumber(AppSettings::SettingDeclOf(field),
                                                static_cast<TRzMultiEdit*>(bound.Widget)->text()))
                s.*field = *value;
            break;
        }
        default:
            break;
        }
    }
    for (int row = 0; row < 11; ++row)
        s.*RatingFields[row] = RatingColours[row];
    // With no style selected the index is -1, and the stored style is kept.
    if (DateStyleBox->currentIndex() >= 0) s.DataFormatOfDataGrid = DateStyleBox->currentIndex();
    s.ShowCommentsUnderColumn = CommentsColumnSetting(CommentsBox->currentIndex());
    s.AddURL_hotkeytext = HotKeyToText(HotKeyBox->keySequence());
}

// Edits that a switch has made read-only are checked as well, so an empty one among them also
// keeps "&Apply" disabled.
bool TSettingsForm::CanConfirm() const {
    for (const TBoundControl& bound : Bound)
        if (bound.Decl->Kind == TControlKind::ckNumber &&
            !RangedNumber(AppSettings::SettingDeclOf(bound.Decl->Field),
                          static_cast<TRzMultiEdit*>(bound.Widget)->text()))
            return false;
    return true;
}

void TSettingsForm::UpdateApply() {
    MMButton2->setEnabled(CanConfirm());
}

void TSettingsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown again. The flag limits the jump to the
    // first page to the first time, so a later show keeps the page the user was on.
    if (!Shown) FormShow();
    Shown = true;
}

void TSettingsForm::FormShow() {
    // Making the item current raises currentItemChanged, and through it tvChange sets both the
    // page and the title.
    tv->setCurrentItem(tv->topLevelItem(0));
}

// Refuses a missing item, which occurs when the tree loses its current row, and any page number
// outside the fixed range or without a page in Pages. tvChange relies on this check and makes none
// of its own.
bool TSettingsForm::tvChanging(QTreeWidgetItem* item) const {
    if (!item) return false;
    const int page = item->data(0, Qt::UserRole).toInt();
    return page >= 0 && page <= 21 && page < Pages->count();
}

void TSettingsForm::tvChange(QTreeWidgetItem* item) {
    Pages->setCurrentIndex(item->data(0, Qt::UserRole).toInt());
    TitleLabel->setText(item->text(0));
}

// "&Apply"
void TSettingsForm::MMButton2Click() {
    // A name still being typed is not in Markers yet. Closing the editor sends it through
    // itemChanged to vstNewText, which must happen before StoreInto copies Markers.
    EndMarkerEdit();
    // Checked again although the button is disabled in this state, because the handler is public
    // and can be called directly.
    if (!CanConfirm()) return;
    // Starting from Original carries over the settings that have no control here. The edits go
    // into this local copy, so a refused Commit leaves Original untouched and the user can try
    // again. With no Commit set, the dialog just closes as accepted.
    TAppSettings edited = Original;
    StoreInto(edited);
    if (Commit && !Commit(edited)) return;
    accept();
}

// "&Cancel"
void TSettingsForm::MMButton1Click() {
    reject();
}

void TSettingsForm::MMButton4Click() {
    ShowHelpTopic(QStringLiteral("Using Orvelle\\Settings.htm"));
}

// The picker opens on the colour as shown, with ColorWindowText already resolved. An accepted
// colour is stored as plain red, green and blue, so the row then no longer follows the palette;
// cancelling changes nothing.
void TSettingsForm::MMButton7Click(int row) {
    QColorDialog dialog(ShownColour(RatingColours[row], this), this);
    if (ExecModal(dialog) != QDialog::Accepted) return;
    SetRatingColour(row, StoredColour(dialog.selectedColor()));
}

// Stores the marker value and not the present text colour, so the row follows the palette again.
void TSettingsForm::MMButton8Click(int row) {
    SetRatingColour(row, TAppSettings::ColorWindowText);
}

// RatingColours holds the value that StoreInto saves; the label's palette is only its display.
// Changing the label alone would lose the choice on "&Apply".
void TSettingsForm::SetRatingColour(int row, qint32 colour) {
    RatingColours[row] = colour;
    QPalette palette = RatingSamples[row]->palette();
    palette.setColor(QPalette::WindowText, ShownColour(colour, this));
    RatingSamples[row]->setPalette(palette);
}

// Serves two sorts of widgets: key presses in the marker list, and mouse releases on the colour
// samples, with whichever button. Returning true stops the event; false from vstKeyUp lets the
// list handle the key as usual.
bool TSettingsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == vst && event->type() == QEvent::KeyPress) return vstKeyUp(*static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::MouseButtonRelease && watched->property("row").isValid()) {
        MMButton7Click(watched->property("row").toInt());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Works in two passes, because an edit may depend on a switch that comes later in Bound: the first
// collects the state of all switches, the second applies it. A switch without a control here, or a
// radio field with nothing checked, counts with its value in Original.
void TSettingsForm::SwitchClick() {
    TAppSettings now = Original;
    for (const TBoundControl& bound : Bound) {
        const TSettingControl& control = *bound.Decl;
        if (control.Kind == TControlKind::ckCheck)
            now.*std::get<bool TAppSettings::*>(control.Field) = static_cast<QCheckBox*>(bound.Widget)->isChecked();
        else if (control.Kind == TControlKind::ckRadio &&
                 std::holds_alternative<bool TAppSettings::*>(control.Field) &&
                 static_cast<QRadioButton*>(bound.Widget)->isChecked())
            now.*std::get<bool TAppSettings::*>(control.Field) = control.Value != 0;
    }
    // An edit is open when its switch equals EditableWhen. With EditableWhen false and the switch
    // on, true != false makes it read-only; its text stays and is still saved.
    for (const TBoundControl& bound : Bound)
        if (bound.Decl->Kind == TControlKind::ckNumber && bound.Decl->Switch)
            static_cast<TRzMultiEdit*>(bound.Widget)
                ->setReadOnly(now.*bound.Decl->Switch != bound.Decl->EditableWhen);
    if (HotKeyBox) HotKeyBox->setEnabled(now.UseAddURL_hotkey);
    UpdateApply();
}

// Replaces the text when the number RangedNumber returns is written differently. setText raises
// textChanged and enters this method again; that inner call finds text and number equal and ends
// the chain. Text that gives no number is left for the user to finish, with "&Apply" disabled.
void TSettingsForm::RangeChange(TRzMultiEdit* edit) {
    for (const TBoundControl& bound : Bound) {
        if (bound.Widget != edit) continue;
        const auto value = RangedNumber(AppSettings::SettingDeclOf(bound.Decl->Field), edit->text());
        if (value && QString::number(*value) != edit->text().trimmed()) edit->setText(QString::number(*value));
    }
    UpdateApply();
}

bool TSettingsForm::vstKeyUp(const QKeyEvent& key) {
    // The index widget of the current cell is its open editor. Keys that the editor passes up to
    // the list must not start another edit.
    if (vst->indexWidget(vst->currentIndex())) return false; // an edit is open
    // Combinations with Ctrl or Alt are left to shortcuts and to the list itself.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (!SettingsPages::StartsMarkerEdit(key.key(), key.modifiers() & Qt::KeypadModifier)) return false;
    // With no current row nothing opens, yet the key is still swallowed.
    if (QTreeWidgetItem* item = vst->currentItem()) vst->editItem(item, 0);
    return true;
}

void TSettingsForm::EndMarkerEdit() {
    // Moving the current row away and back commits an open edit.
    const QModelIndex current = vst->currentIndex();
    vst->setCurrentIndex(QModelIndex());
    // Puts the user back on the same row, which matters when the dialog stays open because Commit
    // refused.
    vst->setCurrentIndex(current);
}

// MarkerName has the last word on the text. If its result differs from what was typed, the cell is
// rewritten with signals blocked, so that this does not count as another edit. The row is -1 for
// an item that is not in the list, and such a call is ignored.
void TSettingsForm::vstNewText(int row, const QString& text) {
    if (row < 0 || row >= TAppSettings::MarkerCount) return;
    Markers[row] = MarkerName(text);
    if (vst->topLevelItem(row)->text(0) != Markers[row]) {
        QSignalBlocker block(vst);
        vst->topLevelItem(row)->setText(0, Markers[row]);
    }
}

void TSettingsForm::LoadBrowserList(const QStringList& list, const QString& select) {
    vstURLList->setUpdatesEnabled(false);
    vstURLList->clear();
    // The namespace has to be written out, as the method of the same name would hide the function
    // here.
    for (const TBrowserRow& row : SettingsPages::LoadBrowserList(list)) {
        auto* item = new QTreeWidgetItem(vstURLList);
        // The entry's own name is kept beside the display name, because StoreBrowserList must
        // return the former. The selection below is matched against it too.
        item->setData(1, Qt::UserRole, row.Name);
        item->setText(1, BrowserDisplayName(row.Name));
        item->setCheckState(0, row.Checked ? Qt::Checked : Qt::Unchecked);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        if (!select.isEmpty() && row.Name == select) {
            vstURLList->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    for (int i = 0; i < vstURLList->topLevelItemCount(); ++i)
        vstURLList->topLevelItem(i)->setText(0, QString::number(i + 1));
    vstURLList->setUpdatesEnabled(true);
}

// The order from top to bottom is what gets stored. The numbers in the first column are only a
// display and are not read.
QStringList TSettingsForm::StoreBrowserList() const {
    QList<TBrowserRow> rows;
    for (int i = 0; i < vstURLList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = vstURLList->topLevelItem(i);
        rows.append({item->data(1, Qt::UserRole).toString(), item->checkState(0) == Qt::Checked});
    }
    return SettingsPages::StoreBrowserList(rows);
}

// Moves an entry by one place and ignores a move past either end. Taking the item out first needs
// no index correction: of entries A, B, C, moving B (row 1) down leaves A, C, and inserting at 2
// gives A, C, B.
void TSettingsForm::MoveBrowserEntry(int row, bool up) {
    const int target = up ? row - 1 : row + 1;
    if (row < 0 || target < 0 || target >= vstURLList->topLevelItemCount()) return;
    QTreeWidgetItem* item = vstURLList->takeTopLevelItem(row);
    vstURLList->insertTopLevelItem(target, item);
    // All rows are numbered afresh from 1, since the neighbour's number changes too.
    for (int i = 0; i < vstURLList->topLevelItemCount(); ++i)
        vstURLList->topLevelItem(i)->setText(0, QString::number(i + 1));
    // Taking the item out made another row current. Selecting it again lets repeated clicks on the
    // move buttons carry the same entry on.
    vstURLList->setCurrentItem(item);
    vstURLList->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

// "Move Up"
void TSettingsForm::MFButton1Click() {
    // With sorting on, the view would put the moved item back in its sorted place.
    vstURLList->setSortingEnabled(false);
    if (QTreeWidgetItem* item = vstURLList->currentItem())
        MoveBrowserEntry(vstURLList->indexOfTopLevelItem(item), true);
}

// "Move Down"
void TSettingsForm::MFButton2Click() {
    vstURLList->setSortingEnabled(false);
    if (QTreeWidgetItem* item = vstURLList->currentItem())
        MoveBrowserEntry(vstURLList->indexOfTopLevelItem(item), false);
}

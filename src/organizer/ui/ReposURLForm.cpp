/*
 * Runs the dialog that edits one bookmark, together with the icon grid it uses to pick a hot icon.
 * SetFields() copies a bookmark into the controls, the user edits them, and Fields() reads the
 * controls back, so the controls hold the text while FullJpeg and ThumbJpeg hold the picture
 * bytes. Two flags steer the change tracking: Updating is set while code fills controls, and
 * Changed records what the user did and decides whether closing has to ask first. The Save button
 * ends in accept(), and the other ways out pass through ConfirmCancel(). Dropped text is routed to
 * the box under the pointer, and the window place is read at the end of the constructor and stored
 * by the destructor at the latest.
 */
#include "organizer/ui/ReposURLForm.h"

#include "app/ui/BookmarksForm.h"
#include "app/ui/FormPlacement.h"
#include "app/core/HelpTopics.h"
#include "app/ui/HelpViewer.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "base/DateFunctions.h"
#include "base/ExternalBrowsers.h"
#include "controls/MFButton.h"
#include "controls/MultiEdit.h"
#include "organizer/ui/ChooseNodeForm.h"
#include "organizer/ui/HotIcons.h"
#include "organizer/ui/ImageViewForm.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace AddBookmarks;

namespace {

// Joins the help file's path and a page name, so "Pages\General Information.html" becomes the path
// followed by "::/Pages\General Information.html". The message boxes take this full form, while
// MMButton3Click() hands ShowHelpTopic() the page alone.
QString Topic(const char* page) {
    return HelpFilePath() + QStringLiteral("::/") + QString::fromLatin1(page);
}

} // namespace

// ---------------------------------------------------------------------------
// THotIconGrid

THotIconGrid::THotIconGrid(QWidget* parent) : QWidget(parent) {
    // The grid needs keyboard focus, by click or Tab, or keyPressEvent() would never see the arrow
    // keys.
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

// Moves the selection without emitting CellSelected, so SetFields() can place it silently; the
// mouse and key handlers emit the signal themselves. A cell outside the grid is ignored and the
// old selection stays.
void THotIconGrid::SelectCell(int row, int column) {
    if (row < 0 || row >= HotIconRows || column < 0 || column >= HotIconColumns) return;
    FRow = row;
    FColumn = column;
    update();
}

void THotIconGrid::paintEvent(QPaintEvent*) {
    // dgDrawCell: highlight for the selected cell, button face when disabled
    // or outside 1..150, else window; each icon 1 pixel in from its corner.
    QPainter painter(this);
    // A disabled widget's palette answers with its disabled colours. The highlight below therefore
    // names the Active group, which keeps the selected cell in full colour even while the grid is
    // switched off.
    const QPalette& pal = palette();
    painter.setPen(pal.color(QPalette::Mid));
    for (int row = 0; row < HotIconRows; ++row) {
        for (int column = 0; column < HotIconColumns; ++column) {
            // Cells are 20 pixels square, so row 2, column 3 starts at x 60, y 40.
            // mousePressEvent() divides by the same 20, and the two must change together.
            const QRect cell(column * 20, row * 20, 20, 20);
            const int number = HotIconOfCell(row, column);
            QColor fill = pal.color(QPalette::Base);
            // The selected cell is tested first, so it is highlighted even when the grid is
            // disabled or its number lies outside the icon range.
            if (row == FRow && column == FColumn)
                fill = pal.color(QPalette::Active, QPalette::Highlight);
            else if (!isEnabled() || number < 1 || number > AddBookmarks::HotIconCount)
                fill = pal.color(QPalette::Button);
            painter.fillRect(cell, fill);
            painter.drawRect(cell);
            // The grid line takes the cell's first pixel row and column, so an offset of 2 leaves
            // one clear pixel between line and icon.
            painter.drawPixmap(cell.topLeft() + QPoint(2, 2), HotIconPixmap(number));
        }
    }
}

void THotIconGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Whole-number division turns pixels into a cell: a press at x 65, y 41 gives column 3, row 2.
    const int row = pos.y() / 20, column = pos.x() / 20;
    // A press on a pixel beyond the last cell must not emit the signal. SelectCell() would refuse
    // such a cell by itself, but the emit below would still go out.
    if (row < HotIconRows && column < HotIconColumns) {
        SelectCell(row, column);
        emit CellSelected(row, column);
    }
}

void THotIconGrid::keyPressEvent(QKeyEvent* event) {
    int row = FRow, column = FColumn;
    switch (event->key()) {
    case Qt::Key_Left: --column; break;
    case Qt::Key_Right: ++column; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    // Keys other than the arrows go to the base class, which leaves them unhandled so that the
    // dialog can still react to Escape and Enter.
    default: QWidget::keyPressEvent(event); return;
    }
    // At an edge the selection stops instead of wrapping round, and no signal goes out, so
    // pressing Left in column 0 does not mark the bookmark as changed.
    if (row < 0 || row >= HotIconRows || column < 0 || column >= HotIconColumns) return;
    SelectCell(row, column);
    emit CellSelected(row, column);
}

// ---------------------------------------------------------------------------
// TReposURLForm: building

TMMButton* TReposURLForm::SmallButton(const QString& caption, const QString& hint,
                                      void (TReposURLForm::*handler)()) {
    auto* button = new TMMButton(this);
    button->SetCaption(caption);
    button->setToolTip(hint);
    button->SetFlatButton(true);
    button->SetFramed3d(true);
    button->setFixedHeight(22);
    // The width follows the caption in the current font plus 16 pixels of margin, so captions are
    // not cut off with larger fonts.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(caption) + 16);
    connect(button, &QAbstractButton::clicked, this, handler);
    // The hint doubles as the key in Buttons, so each hint has to be unique. That is why the three
    // "Clear" buttons carry different hints.
    Buttons.insert(hint, button);
    return button;
}

TReposURLForm::TReposURLForm(TBookmarksForm* owner, QWidget* parent)
    : TDDWinMagnetForm(parent ? parent : owner), Owner(owner) {
    setWindowTitle(QStringLiteral("Orvelle - Add/Edit URL"));
    setObjectName(QStringLiteral("ReposURLForm"));
    resize(640, 760);
    // Both folders start at the same place but move apart later: ReplaceImageClick() updates the
    // one, SaveImageClick() the other.
    PictureFolder = SaveFolder = AppPaths::DataDir() + QStringLiteral("/Data");

    // Makes a box whose every text change reaches RzMultiEdit2Change(). A maxLength of 0 means no
    // limit; other limits are also noted in MaxLengths, because DropTextAt() has to compare the
    // dropped text before the box itself would cut it.
    const auto edit = [this](int maxLength, TMultiEditInputType type = meString) {
        auto* box = new TRzMultiEdit(this);
        box->SetInputType(type);
        if (maxLength > 0) {
            box->setMaxLength(maxLength);
            MaxLengths.insert(box, maxLength);
        }
        connect(box, &QLineEdit::textChanged, this, &TReposURLForm::RzMultiEdit2Change);
        box->setMinimumHeight(box->sizeHint().height()); // the description gives way first
        return box;
    };
    auto* top = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    top->addWidget(tabs, 1);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Bookmark Details"));
    auto* pageLayout = new QVBoxLayout(page);

    // URL and title
    auto* urlGroup = new QGroupBox(QStringLiteral(" URL and Title of Bookmark "), page);
    auto* urlGrid = new QGridLayout(urlGroup);
    RzMultiEdit2 = edit(255, meURL);
    RzMultiEdit4 = edit(255);
    urlGrid->addWidget(new QLabel(QStringLiteral("URL"), urlGroup), 0, 0);
    urlGrid->addWidget(RzMultiEdit2, 0, 1);
    auto* urlButtons = new QHBoxLayout;
    urlButtons->addWidget(SmallButton(QStringLiteral("Launch"), QStringLiteral("Launch URL in browser"),
                                      &TReposURLForm::LaunchURLClick));
    urlButtons->addWidget(SmallButton(QStringLiteral("Clear"), QStringLiteral("Clears the URL edit box"),
                                      &TReposURLForm::ClearURLClick));
    urlGrid->addLayout(urlButtons, 0, 2);
    urlGrid->addWidget(new QLabel(QStringLiteral("Title"), urlGroup), 1, 0);
    urlGrid->addWidget(RzMultiEdit4, 1, 1, 1, 2);
    auto* titleButtons = new QHBoxLayout;
    titleButtons->addStretch(1);
    titleButtons->addWidget(SmallButton(QStringLiteral("Clear"), QStringLiteral("Clear"), &TReposURLForm::ClearTitleClick));
    titleButtons->addWidget(SmallButton(QStringLiteral("Proper"), QStringLiteral("Proper"), &TReposURLForm::ProperClick));
    titleButtons->addWidget(
        SmallButton(QStringLiteral("Capitalize"), QStringLiteral("Capitalize"), &TReposURLForm::CapitalizeClick));
    titleButtons->addWidget(SmallButton(QStringLiteral("Domain"), QStringLiteral("Domain"), &TReposURLForm::DomainClick));
    titleButtons->addWidget(SmallButton(QStringLiteral("Tidy Up"), QStringLiteral("Tidy Up"), &TReposURLForm::TidyTitleClick));
    urlGrid->addLayout(titleButtons, 2, 1, 1, 2);
    pageLayout->addWidget(urlGroup);

    // Description and thumbnail
    auto* middle = new QHBoxLayout;
    auto* descGroup = new QGroupBox(QStringLiteral(" Description "), page);
    auto* descLayout = new QVBoxLayout(descGroup);
    Memo1 = new QPlainTextEdit(descGroup);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        // At most 30,000 characters.
        if (Memo1->toPlainText().size() > 30000) {
            QTextCursor cursor = Memo1->textCursor();
            // setPlainText() fires textChanged again and re-enters this handler, now with 30,000
            // characters at most, so the size test fails and the nesting ends there. It also
            // resets the caret, which is why the cursor is moved to the end afterwards.
            Memo1->setPlainText(Memo1->toPlainText().left(30000));
            cursor.movePosition(QTextCursor::End);
            Memo1->setTextCursor(cursor);
        }
        RzMultiEdit2Change();
    });
    descLayout->addWidget(Memo1, 1);
    auto* descButtons = new QHBoxLayout;
    descButtons->addStretch(1);
    descButtons->addWidget(SmallButton(QStringLiteral("Clear"), QStringLiteral("Clear description"), &TReposURLForm::ClearDescClick));
    descButtons->addWidget(SmallButton(QStringLiteral("Tidy Up"), QStringLiteral("Tidy Up description"), &TReposURLForm::TidyDescClick));
    descButtons->addWidget(SmallButton(QStringLiteral("Get Desc"), QStringLiteral("Get Desc"), &TReposURLForm::GetDescClick));
    descLayout->addLayout(descButtons);
    middle->addWidget(descGroup, 1);

    auto* thumbGroup = new QGroupBox(QStringLiteral(" Thumbnail "), page);
    auto* thumbLayout = new QVBoxLayout(thumbGroup);
    Image321 = new QLabel(thumbGroup);
    Image321->setAlignment(Qt::AlignCenter);
    Image321->setFixedSize(132, 132);
    Image321->setFrameShape(QFrame::StyledPanel);
    thumbLayout->addWidget(Image321, 0, Qt::AlignHCenter);
    auto* pictureButtons = new QGridLayout;
    pictureButtons->addWidget(SmallButton(QStringLiteral("Remove"), QStringLiteral("Removes image"), &TReposURLForm::RemoveImageClick), 0, 0);
    pictureButtons->addWidget(SmallButton(QStringLiteral("Replace"), QStringLiteral("Replace image"), &TReposURLForm::ReplaceImageClick), 0, 1);
    pictureButtons->addWidget(SmallButton(QStringLiteral("Paste"), QStringLiteral("Paste from clipboard"), &TReposURLForm::PasteImageClick), 0, 2);
    pictureButtons->addWidget(SmallButton(QStringLiteral("View"), QStringLiteral("Show image viewer"), &TReposURLForm::ShowViewerClick), 1, 0);
    pictureButtons->addWidget(SmallButton(QStringLiteral("Save"), QStringLiteral("Save image"), &TReposURLForm::SaveImageClick), 1, 1);
    thumbLayout->addLayout(pictureButtons);
    middle->addWidget(thumbGroup);
    pageLayout->addLayout(middle, 1);

    // Rating, other details, access
    auto* lower = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* ratingGroup = new QGroupBox(QStringLiteral(" Rating "), page);
    auto* ratingGrid = new QGridLayout(ratingGroup);
    RzRadioButton1 = new QRadioButton(QStringLiteral("Unrated"), ratingGroup);
    RzRadioButton2 = new QRadioButton(QStringLiteral("Rated as"), ratingGroup);
    RzRadioButton1->setChecked(true);
    RzMultiEdit1 = new TRzMultiEdit(ratingGroup);
    RzMultiEdit1->SetInputType(meInteger);
    RzMultiEdit1->setFixedWidth(70);
    RzMultiEdit1->setMinimumHeight(RzMultiEdit1->sizeHint().height());
    RzMultiEdit1->setEnabled(false);
    connect(RzMultiEdit1, &QLineEdit::textChanged, this, &TReposURLForm::RzMultiEdit2Change);
    TeTrackBar1 = new QSlider(Qt::Horizontal, ratingGroup);
    // The extra step at -1 stands for "unrated", so 0 remains a real rating of 0 %.
    // TeTrackBar1Change() and SetFields() rely on this.
    TeTrackBar1->setRange(-1, 100);
    TeTrackBar1->setPageStep(10);
    TeTrackBar1->setTickInterval(10);
    TeTrackBar1->setTickPosition(QSlider::TicksBelow);
    // Set before valueChanged is connected, so the starting position does not run the handler.
    TeTrackBar1->setValue(-1);
    ratingGrid->addWidget(RzRadioButton1, 0, 0);
    ratingGrid->addWidget(RzRadioButton2, 0, 1);
    ratingGrid->addWidget(RzMultiEdit1, 0, 2);
    ratingGrid->addWidget(new QLabel(QStringLiteral("%"), ratingGroup), 0, 3);
    ratingGrid->addWidget(TeTrackBar1, 1, 0, 1, 4);
    // clicked is used rather than toggled because setChecked() does not emit it. The buttons can
    // then be set from SetFields() and the track bar without CheckBox1Click() running.
    connect(RzRadioButton1, &QRadioButton::clicked, this, &TReposURLForm::CheckBox1Click);
    connect(RzRadioButton2, &QRadioButton::clicked, this, &TReposURLForm::CheckBox1Click);
    connect(TeTrackBar1, &QSlider::valueChanged, this, &TReposURLForm::TeTrackBar1Change);
    left->addWidget(ratingGroup);

    auto* otherGroup = new QGroupBox(QStringLiteral(" Other Details "), page);
    auto* otherGrid = new QGridLayout(otherGroup);
    RzMultiEdit3 = edit(0, meDate);
    RzMultiEdit10 = edit(0, meDate);
    RzMultiEdit5 = edit(128, meEMail);
    RzMultiEdit9 = edit(64);
    eb_ItemFolder = new TRzMultiEdit(otherGroup);
    eb_ItemFolder->setReadOnly(true);
    eb_ItemFolder->setMinimumHeight(eb_ItemFolder->sizeHint().height());
    otherGrid->addWidget(new QLabel(QStringLiteral("Date added"), otherGroup), 0, 0);
    otherGrid->addWidget(RzMultiEdit3, 0, 1, 1, 2);
    otherGrid->addWidget(new QLabel(QStringLiteral("Last visited"), otherGroup), 1, 0);
    otherGrid->addWidget(RzMultiEdit10, 1, 1, 1, 2);
    otherGrid->addWidget(new QLabel(QStringLiteral("E-mail"), otherGroup), 2, 0);
    otherGrid->addWidget(RzMultiEdit5, 2, 1);
    otherGrid->addWidget(SmallButton(QStringLiteral("Mail"), QStringLiteral("Launch e-mail"), &TReposURLForm::LaunchEMailClick), 2, 2);
    otherGrid->addWidget(new QLabel(QStringLiteral("Contact"), otherGroup), 3, 0);
    otherGrid->addWidget(RzMultiEdit9, 3, 1, 1, 2);
    otherGrid->addWidget(new QLabel(QStringLiteral("Folder"), otherGroup), 4, 0);
    otherGrid->addWidget(eb_ItemFolder, 4, 1);
    otherGrid->addWidget(SmallButton(QStringLiteral("..."), QStringLiteral("Choose folder"), &TReposURLForm::ChooseFolderClick), 4, 2);
    left->addWidget(otherGroup);

    auto* accessGroup = new QGroupBox(QStringLiteral(" Access Information "), page);
    auto* accessGrid = new QGridLayout(accessGroup);
    RzMultiEdit6 = edit(64);
    RzMultiEdit7 = edit(64);
    RzMultiEdit8 = edit(64);
    // The password box starts out masked; SetPasswordMasked() alters only how the text is drawn,
    // so Fields() reads the real text either way.
    SetPasswordMasked(true);
    accessGrid->addWidget(new QLabel(QStringLiteral("Username"), accessGroup), 0, 0);
    accessGrid->addWidget(RzMultiEdit6, 0, 1);
    accessGrid->addWidget(new QLabel(QStringLiteral("Password"), accessGroup), 1, 0);
    accessGrid->addWidget(RzMultiEdit7, 1, 1);
    accessGrid->addWidget(new QLabel(QStringLiteral("Reference"), accessGroup), 2, 0);
    accessGrid->addWidget(RzMultiEdit8, 2, 1);
    left->addWidget(accessGroup);
    lower->addLayout(left, 1);

    auto* hotGroup = new QGroupBox(page);
    auto* hotLayout = new QVBoxLayout(hotGroup);
    CheckBox1 = new QCheckBox(QStringLiteral(" This site is hot or important to me "), hotGroup);
    dg = new THotIconGrid(hotGroup);
    // Matches the unticked check box above it; from here on CheckBox1Click() and SetFields() keep
    // the two in step.
    dg->setEnabled(false);
    hotLayout->addWidget(CheckBox1);
    hotLayout->addWidget(dg);
    hotLayout->addStretch(1);
    connect(CheckBox1, &QCheckBox::clicked, this, &TReposURLForm::CheckBox1Click);
    connect(dg, &THotIconGrid::CellSelected, this, &TReposURLForm::dgSelectCell);
    lower->addWidget(hotGroup);
    pageLayout->addLayout(lower);

    auto* bottom = new QHBoxLayout;
    const auto bigButton = [this](const QString& caption) {
        auto* button = new TMFButton(this);
        button->SetCaption(caption);
        button->SetTabStop(true);
        button->SetFlatButton(true);
        button->SetFramed3d(true);
        button->setFixedSize(90, 28);
        return button;
    };
    HelpButton = bigButton(QStringLiteral("&Help"));
    SaveButton = bigButton(QStringLiteral("&Save"));
    CancelButton = bigButton(QStringLiteral("&Cancel"));
    bottom->addWidget(HelpButton);
    bottom->addStretch(1);
    bottom->addWidget(SaveButton);
    bottom->addWidget(CancelButton);
    top->addLayout(bottom);
    connect(SaveButton, &QAbstractButton::clicked, this, &TReposURLForm::dxButton1Click);
    connect(CancelButton, &QAbstractButton::clicked, this, &TReposURLForm::dxButton2Click);
    connect(HelpButton, &QAbstractButton::clicked, this, &TReposURLForm::MMButton3Click);

    // editingFinished comes when the box loses focus or Enter is pressed, so a date is reformatted
    // after typing and not at each key. The lambda captures the box because both date boxes share
    // one handler.
    for (TRzMultiEdit* box : {RzMultiEdit3, RzMultiEdit10})
        connect(box, &QLineEdit::editingFinished, this, [this, box] { RzMultiEdit3Exit(box); });

    // The target is worked out from the screen point at each call, so one pair of handlers serves
    // all boxes of the form.
    OnDragOverEx = [this](QObject* sender, TShiftState shift, const QPoint& point, int& effect) {
        DropComboTarget1DragOver(sender, shift, point, effect);
    };
    OnDropEx = [this](QObject* sender, TShiftState shift, const QPoint& point, int& effect) {
        DropComboTarget1Drop(sender, shift, point, effect);
    };
    // At least 397 x 600, and never smaller than the fields need.
    setMinimumSize(layout()->minimumSize().expandedTo(QSize(397, 600)));
    // Has to come after the minimum size is set, since LoadPlacement() centres a rectangle that is
    // grown to that minimum.
    LoadPlacement();
}

TReposURLForm::~TReposURLForm() {
    // Skipped when SavePlacement() has already run, so the place is not stored a second time while
    // the window is being destroyed.
    if (!PlacementSaved) SavePlacement();
}

// ---------------------------------------------------------------------------
// Filling and reading

void TReposURLForm::SetFields(const TBookmarkFields& fields) {
    // Every setter below fires change signals. With Updating set their handlers return at once, so
    // filling the form neither marks it as changed nor recalculates the Save button for each
    // field.
    Updating = true;
    RzMultiEdit2->setText(fields.URL);
    RzMultiEdit4->setText(fields.Title);
    Memo1->setPlainText(fields.Description);
    RzMultiEdit3->setText(fields.DateAdded);
    RzMultiEdit10->setText(fields.LastVisited);
    RzMultiEdit5->setText(fields.EMail);
    RzMultiEdit9->setText(fields.Contact);
    RzMultiEdit6->setText(fields.Username);
    RzMultiEdit8->setText(fields.Reference);
    RzMultiEdit7->setText(fields.Password);
    RzRadioButton1->setChecked(!fields.Rated);
    RzRadioButton2->setChecked(fields.Rated);
    // Set by hand because CheckBox1Click(), which normally does it, does not run for setChecked().
    RzMultiEdit1->setEnabled(fields.Rated);
    if (fields.Rated) {
        RzMultiEdit1->SetAsInteger(fields.Rating);
        TeTrackBar1->setValue(fields.Rating);
    } else {
        RzMultiEdit1->clear();
        // Returns the track bar to its "unrated" step, so no position is left over from a bookmark
        // shown before.
        TeTrackBar1->setValue(-1);
    }
    CheckBox1->setChecked(fields.Hot);
    dg->setEnabled(fields.Hot);
    int row = 0, column = 0;
    // CellOfHotIcon() fills row and column and reports whether the number has a cell. If it has
    // none, or the bookmark is not hot, the grid keeps its earlier selection; Fields() ignores
    // that selection while the check box is off.
    if (fields.Hot && CellOfHotIcon(fields.HotIcon, row, column)) dg->SelectCell(row, column);
    FullJpeg = fields.FullPicture;
    ThumbJpeg = fields.Thumbnail;
    QImage thumbnail;
    // The bytes are kept as they came, but only JPEG data is decoded. Anything else gives a null
    // image, which empties the label and makes Fields() report no picture.
    if (IsJpegData(ThumbJpeg)) thumbnail = QImage::fromData(ThumbJpeg, "JPEG");
    ShowThumbnail(thumbnail);
    Updating = false;
    // Called once here because the text handler that normally does it was held back by Updating.
    UpdateSaveEnabled();
}

// Reads the controls as they stand and checks nothing; the URL test is in dxButton1Click().
TBookmarkFields TReposURLForm::Fields() const {
    TBookmarkFields fields;
    fields.URL = RzMultiEdit2->text();
    fields.Title = RzMultiEdit4->text();
    fields.Description = Memo1->toPlainText();
    fields.DateAdded = RzMultiEdit3->text();
    fields.LastVisited = RzMultiEdit10->text();
    fields.EMail = RzMultiEdit5->text();
    fields.Contact = RzMultiEdit9->text();
    fields.Username = RzMultiEdit6->text();
    fields.Reference = RzMultiEdit8->text();
    fields.Password = RzMultiEdit7->text();
    fields.Rated = RzRadioButton2->isChecked();
    // The number box is the source, not the track bar, because typing a number does not move the
    // bar. Values are forced into 0 to 100, so a typed 140 is returned as 100, and an unrated
    // bookmark gives -1.
    fields.Rating = fields.Rated ? qBound(0, RzMultiEdit1->GetAsInteger(), 100) : -1;
    fields.Hot = CheckBox1->isChecked();
    fields.HotIcon = fields.Hot ? HotIconOfCell(dg->Row(), dg->Column()) : 0;
    // Tells whether a picture is on show. After RemoveImageClick() this is false although the two
    // byte arrays below are still filled, so a caller has to look at this flag first.
    fields.HasPicture = FPictureShown;
    fields.FullPicture = FullJpeg;
    fields.Thumbnail = ThumbJpeg;
    return fields;
}

// An ID of 0 or less means no folder: the name is ignored and the box and its tooltip are emptied,
// yet the ID is stored exactly as given.
void TReposURLForm::SetFolder(const QString& name, qint32 folderID) {
    if (folderID <= 0) {
        eb_ItemFolder->clear();
        eb_ItemFolder->setToolTip(QString());
        FFolderID = folderID;
        return;
    }
    eb_ItemFolder->setText(name);
    eb_ItemFolder->setToolTip(name);
    FFolderID = folderID;
}

void TReposURLForm::SetPasswordMasked(bool masked) {
    RzMultiEdit7->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

// ---------------------------------------------------------------------------
// Saving and closing

void TReposURLForm::showEvent(QShowEvent* event) {
    TDDWinMagnetForm::showEvent(event);
    FormShow();
}

void TReposURLForm::FormShow() {
    // Whatever was filled in before the dialog appeared, such as a picture passed to
    // SetPictureBitmap(), does not count as the user's change.
    Changed = false;
    UpdateSaveEnabled();
    RzMultiEdit2->setFocus();
}

void TReposURLForm::dxButton1Click() {
    const QString url = RzMultiEdit2->text();
    if (url.isEmpty() || url == QLatin1String("http://www.")) {
        ShowMessageBox(mkError, QStringLiteral("Please enter the URL address."), Topic("Pages\\Must have a URL.html"));
        RzMultiEdit2->setFocus();
        return;
    }
    // Both flags are set before accept(), so that a close event arising from it does not ask about
    // cancelling changes that are being saved.
    Changed = false;
    Accepting = true;
    accept();
}

void TReposURLForm::dxButton2Click() {
    reject();
}

void TReposURLForm::MMButton3Click() {
    ShowHelpTopic(QStringLiteral("Pages\\Adding, Editing And Saving.html"));
}

bool TReposURLForm::ConfirmCancel() {
    // An untouched form closes without a question. Otherwise only "&Cancel Changes" gives true;
    // the other answers keep the dialog open with its contents.
    if (!Changed) return true;
    return ShowChoiceBox(mkWarning, QStringLiteral("Do you want to cancel your changes to this item."), QString(),
                         QStringLiteral("&Cancel Changes"), QStringLiteral("Do &Not Cancel"),
                         QStringLiteral("&Abort")) == brFirst;
}

// The Cancel button and the Escape key both end up here, so both ask the same question.
void TReposURLForm::reject() {
    if (!ConfirmCancel()) return;
    TDDWinMagnetForm::reject();
}

void TReposURLForm::closeEvent(QCloseEvent* event) {
    // Closing from the title bar arrives here first. Ignoring the event is what keeps the window
    // open when the user decides to go on editing.
    if (!Accepting && !ConfirmCancel()) {
        event->ignore();
        return;
    }
    // QDialog answers the close event of a visible dialog by calling reject(), which would ask
    // again; with Changed cleared, ConfirmCancel() returns true at once.
    Changed = false; // asked once
    TDDWinMagnetForm::closeEvent(event);
}

void TReposURLForm::done(int result) {
    // Accepting covers a single accept(); clearing it here lets the same dialog object be shown
    // again and still ask before closing.
    Accepting = false;
    TDDWinMagnetForm::done(result);
}

void TReposURLForm::UpdateSaveEnabled() {
    const QString url = RzMultiEdit2->text();
    // An empty URL leaves Save enabled, so that pressing it brings up the message in
    // dxButton1Click(). Text without "://", such as "example", disables the button until a scheme
    // is typed.
    SaveButton->setEnabled(url.isEmpty() || url.contains(QStringLiteral("://")));
}

// Shared by the text boxes and the description. Changes made by code under Updating are not
// counted.
void TReposURLForm::RzMultiEdit2Change() {
    if (Updating) return;
    Changed = true;
    UpdateSaveEnabled();
}

// ---------------------------------------------------------------------------
// Rating, hot icon, dates

void TReposURLForm::CheckBox1Click() {
    // Serves both rating buttons and the hot check box, so it sets the number box and the grid
    // afresh from their current state without asking which one was clicked.
    if (Updating) return;
    Changed = true;
    RzMultiEdit1->setEnabled(RzRadioButton2->isChecked());
    dg->setEnabled(CheckBox1->isChecked());
    dg->update();
}

void TReposURLForm::TeTrackBar1Change(int position) {
    // Only what the user does with the track bar counts.
    if (Updating || !TeTrackBar1->hasFocus()) return;
    // The calls below change the number box, whose own signal would come back into this form;
    // Updating silences it, and Changed is set once at the end instead.
    Updating = true;
    // Position -1 switches to "Unrated" and empties the number; position 75 selects "Rated as" and
    // writes 75 into the box.
    if (position < 0) {
        RzRadioButton1->setChecked(true);
        RzMultiEdit1->clear();
        RzMultiEdit1->setEnabled(false);
    } else {
        RzRadioButton2->setChecked(true);
        RzMultiEdit1->SetAsInteger(position);
        RzMultiEdit1->setEnabled(true);
    }
    Updating = false;
    Changed = true;
}

void TReposURLForm::RzMultiEdit3Exit(TRzMultiEdit* box) {
    const QString text = box->text().trimmed();
    // An empty date is allowed and stays empty.
    if (text.isEmpty()) return;
    // The text is normalised, parsed and written back in one standard form. If that differs from
    // what was typed, setText() marks the form as changed through textChanged.
    const double date = TextToDate(NormalizeDateText(text));
    // An unreadable date was reported by the box and stays for correcting.
    if (date > 1) box->setText(DateToText(date));
}

void TReposURLForm::dgSelectCell(int, int) {
    // Arrives only for picks by mouse or arrow key, since SelectCell() itself emits nothing.
    if (!Updating) Changed = true;
}

// ---------------------------------------------------------------------------
// Title and description buttons

void TReposURLForm::LaunchURLClick() {
    // The form can exist without an owner, so the owner is tested before use here, as in
    // GetDescClick() and ChooseFolderClick().
    if (Owner && !RzMultiEdit2->text().isEmpty()) Owner->OpenURL(RzMultiEdit2->text());
}

void TReposURLForm::ClearURLClick() {
    RzMultiEdit2->clear();
}

void TReposURLForm::ClearTitleClick() {
    RzMultiEdit4->clear();
}

void TReposURLForm::ProperClick() {
    RzMultiEdit4->setText(ProperTitle(RzMultiEdit4->text()));
}

void TReposURLForm::CapitalizeClick() {
    RzMultiEdit4->setText(CapitalizeTitle(RzMultiEdit4->text()));
}

void TReposURLForm::DomainClick() {
    const QString title = DomainTitle(RzMultiEdit2->text());
    // When no title can be made from the URL, the existing title is kept rather than emptied.
    if (!title.isEmpty()) RzMultiEdit4->setText(title);
}

void TReposURLForm::TidyTitleClick() {
    RzMultiEdit4->setText(TidyUpText(RzMultiEdit4->text()));
}

void TReposURLForm::ClearDescClick() {
    Memo1->clear();
}

void TReposURLForm::TidyDescClick() {
    Memo1->setPlainText(TidyUpText(Memo1->toPlainText()));
}

void TReposURLForm::GetDescClick() {
    if (!Owner) return;
    QString description;
    // The description is replaced only when the fetch reports success; otherwise the text already
    // entered stays.
    if (Owner->FetchPageDescription(RzMultiEdit2->text(), description)) Memo1->setPlainText(description);
}

void TReposURLForm::LaunchEMailClick() {
    const QString mail = RzMultiEdit5->text().trimmed();
    if (mail.isEmpty()) return;
    // The prefix is added only when missing, compared without regard to case, so text starting
    // with "MAILTO:" is passed on as it is.
    OpenURLExternal(mail.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ? mail
                                                                                   : QStringLiteral("mailto:") + mail);
}

void TReposURLForm::ChooseFolderClick() {
    if (!Owner) return;
    TChooseNodeForm chooser(Owner->vst, QFileInfo(Owner->CurrentFileName).fileName(), this);
    chooser.ChosenFolderName.clear();
    // The field works both ways: it hands the current folder to the chooser and, after acceptance,
    // holds the chosen one. When the chooser is cancelled the function returns early and the
    // folder stays as it was.
    chooser.ChosenFolderID = FFolderID;
    if (ExecModal(chooser) != QDialog::Accepted) return;
    SetFolder(chooser.ChosenFolderName, chooser.ChosenFolderID);
}

// ---------------------------------------------------------------------------
// Pictures

void TReposURLForm::ShowThumbnail(const QImage& thumbnail) {
    // The flag and the label are set together, so what Fields() reports as HasPicture matches what
    // the user sees. A null image clears both.
    FPictureShown = !thumbnail.isNull();
    Image321->setPixmap(FPictureShown ? QPixmap::fromImage(thumbnail) : QPixmap());
}

void TReposURLForm::SetPicture(const QImage& picture, bool withFullPicture) {
    // A null or too wide picture is dropped without a message, and the present picture stays.
    if (picture.isNull() || picture.width() > MaxPictureWidth) return;
    // Must be matched by restoreOverrideCursor() below, because Qt stacks these cursors; a return
    // added in between would leave the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Without an owner to supply the settings, quality 50 is used for the full picture and 35 for
    // the thumbnail.
    const int fullQuality = Owner ? Owner->JpgImageCapQuality : 50;
    const int thumbQuality = Owner ? Owner->JpgThumbnailCapQuality : 35;
    const TCaptureImages images = MakeCaptureImages(picture, withFullPicture, fullQuality, thumbQuality);
    ShowThumbnail(images.ThumbnailImage);
    // When only a thumbnail is wanted, the earlier full picture is kept and just the small one is
    // replaced.
    if (withFullPicture) FullJpeg = images.Full;
    ThumbJpeg = images.Thumbnail;
    QGuiApplication::restoreOverrideCursor();
    if (!Updating) Changed = true;
}

void TReposURLForm::LoadPictureFile(const QString& fileName, bool withFullPicture) {
    if (!QFileInfo(fileName).isFile()) return;
    QImageReader reader(fileName);
    // Turns the picture as its orientation data says. size() below still gives the stored
    // dimensions, before turning, which is why SetPicture() checks the width of the finished
    // picture again.
    reader.setAutoTransform(true);
    // The size is known before the pixels: a picture too wide is not decoded.
    if (reader.size().isValid() && reader.size().width() > MaxPictureWidth) return;
    const QImage picture = reader.read();
    if (picture.isNull()) {
        ShowMessageBox(mkError, QStringLiteral("The picture \"%1\" cannot be read: %2").arg(fileName, reader.errorString()),
                       QString());
        return;
    }
    SetPicture(picture, withFullPicture);
}

void TReposURLForm::SetPictureBitmap(const QImage& bitmap) {
    SetPicture(bitmap, true);
}

void TReposURLForm::RemoveImageClick() {
    ShowThumbnail(QImage());
    // Set directly, because ShowThumbnail() only alters the display and does not touch Changed.
    Changed = true;
}

void TReposURLForm::ReplaceImageClick() {
    QFileDialog dialog(this, QStringLiteral("Open An Image"), PictureFolder,
                       QStringLiteral("All Recognised Image Files (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;"
                                      "JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString fileName = dialog.selectedFiles().constFirst();
    // Remembered for as long as this dialog object lives, so the next "Replace" opens in the same
    // folder.
    PictureFolder = QFileInfo(fileName).absolutePath();
    LoadPictureFile(fileName, true);
}

void TReposURLForm::PasteImageClick() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Does nothing when the clipboard holds no image. A pasted picture takes the same path as a
    // loaded one and also replaces the full picture.
    if (data && data->hasImage()) SetPictureBitmap(qvariant_cast<QImage>(data->imageData()));
}

void TReposURLForm::ShowViewerClick() {
    TImageViewForm::ShowPicture(FullJpeg, this);
}

void TReposURLForm::SaveImageClick() {
    // There may be a thumbnail without a full picture; then there is nothing to write and no file
    // dialog opens.
    if (FullJpeg.isEmpty()) return;
    QFileDialog dialog(this, QStringLiteral("Save image"), SaveFolder, QStringLiteral("JPEG Image files (*.jpg)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString fileName = dialog.selectedFiles().constFirst();
    SaveFolder = QFileInfo(fileName).absolutePath();
    QSaveFile file(fileName);
    // The tests run in order and stop at the first failure; a short write counts as one. QSaveFile
    // writes to a temporary file and replaces the target only in commit(), so a failure leaves an
    // existing file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(FullJpeg) != FullJpeg.size() || !file.commit())
        ShowMessageBox(mkError, QStringLiteral("The picture could not be saved to \"%1\": %2").arg(fileName, file.errorString()),
                       QString());
}

// ---------------------------------------------------------------------------
// Drops

QWidget* TReposURLForm::DropTargetAt(const QPoint& screenPoint) const {
    // widgetAt() finds nothing when the point is not over one of the program's own widgets, so the
    // form's own children are searched next.
    QWidget* widget = QApplication::widgetAt(screenPoint);
    if (!widget) widget = childAt(mapFromGlobal(screenPoint));
    // The widget hit is often an inner one, such as the viewport of Memo1, so the search climbs
    // through the parents until it meets a box that takes text or reaches the form.
    for (QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        if (w == Memo1) return Memo1;
        // Read-only boxes and the folder box are passed over, since the folder changes only
        // through SetFolder().
        if (auto* box = qobject_cast<QLineEdit*>(w); box && box != eb_ItemFolder && !box->isReadOnly()) return box;
    }
    return nullptr;
}

int TReposURLForm::MaxLengthOf(const QWidget* box) const {
    // 0 means the box has no limit; the date boxes, for example, are never entered in MaxLengths.
    return MaxLengths.value(box, 0);
}

void TReposURLForm::DropComboTarget1DragOver(QObject*, TShiftState, const QPoint& point, int& effect) {
    QWidget* target = DropTargetAt(point);
    // Away from a text box the effect is left as the caller set it.
    if (!target) return;
    effect = deCopy;
    if (target == Memo1) {
        // The caret follows the pointer.
        Memo1->setTextCursor(Memo1->cursorForPosition(Memo1->viewport()->mapFromGlobal(point)));
        // With the focus in the description the moving caret is visible, and it marks where
        // DropTextAt() will insert.
        Memo1->setFocus();
    }
}

void TReposURLForm::DropComboTarget1Drop(QObject*, TShiftState, const QPoint& point, int& effect) {
    QWidget* target = DropTargetAt(point);
    if (!target) {
        effect = deNone;
        return;
    }
    // Plain text is preferred; the HTML form is used only if the plain text is empty after
    // trimming. With neither, the drop is refused through deNone.
    QString text = DroppedText.join(QStringLiteral("\r\n")).trimmed();
    if (text.isEmpty()) text = DroppedHtml.join(QStringLiteral("\r\n"));
    if (text.isEmpty()) {
        effect = deNone;
        return;
    }
    DropTextAt(target, text);
}

void TReposURLForm::DropTextAt(QWidget* target, const QString& dropped) {
    QString text = dropped;
    if (target == Memo1) {
        // Line breaks are taken out before tidying. The result goes in at the caret that
        // DropComboTarget1DragOver() placed, and the rest of the description is kept.
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        Memo1->insertPlainText(TidyUpText(text));
        return;
    }
    auto* box = qobject_cast<QLineEdit*>(target);
    if (!box) return;
    // In a single-line box the drop replaces the whole content. With 300 characters dropped on the
    // URL box, whose limit is 255, the message appears and the first 255 are kept.
    const int maximum = MaxLengthOf(box);
    if (maximum > 0 && text.size() > maximum) {
        ShowMessageBox(mkError,
                       QStringLiteral("The maximum number of characters that is accepted is ") + QString::number(maximum) +
                           QStringLiteral(". The text has been truncated to fit this field."),
                       Topic("Pages\\General Information.html"));
        text.truncate(maximum);
    }
    box->setText(text);
}

// ---------------------------------------------------------------------------
// Placement

void TReposURLForm::LoadPlacement() {
    const TWindowPlacement placement =
        ReadWindowPlacement(TSettingsStore::Instance(), QString::fromLatin1(SettingsKeyName), TPlacementNames::pnMainWindow);
    // Until a place of its own is stored, the dialog opens over the window
    // it belongs to (a window never shown would sit at the screen's corner).
    if (!placement.ShowMaximized() && (!placement.Left || !placement.Top)) {
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        // The choice falls to the parent window if it is visible, then to the free area of the
        // screen, and last to an empty rectangle, in which case the window is not moved.
        const QRect area = over && over->isVisible() ? over->frameGeometry()
                           : screen()                ? screen()->availableGeometry()
                                                     : QRect();
        if (!area.isEmpty()) {
            // Centres by frame: over a window at 100, 100 measuring 1000 x 900, a dialog of 640 x
            // 760 goes to 280, 170. The size is first raised to the minimum, or the centre would
            // be off once the window grew.
            QRect bounds(QPoint(0, 0), size().expandedTo(minimumSize()));
            bounds.moveCenter(area.center());
            move(bounds.topLeft());
        }
    }
    // Runs after the centring, so when no stored placement is applied, FitInWorkArea() starts from
    // the centred position.
    if (!ApplyWindowPlacement(this, placement)) FitInWorkArea();
}

void TReposURLForm::SavePlacement() {
    // Tells the destructor that the place has been stored.
    PlacementSaved = true;
    StoreWindowPlacement(this, QString::fromLatin1(SettingsKeyName), TPlacementNames::pnMainWindow);
}

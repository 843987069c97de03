/*
 * Builds and runs the modal explorer over the document's text expressions. The constructor lays
 * out the controls from a table and wires each event to a member handler. It then restores the
 * sorter's and the form's remembered state and loads the expression table. The check boxes and
 * usage list on the right fold into one filter key; ApplyFilter reruns the table's filter only
 * when that key differs from the last one, which is why many handlers reset m_state.LastFilterKey.
 * Unless the close is a cancel, FormClose writes modified expressions back and gives the options'
 * metatool key to the focused expression, and RunTextExpressionExplorer reports through the
 * table's written flag whether the document changed.
 */
#include "expressions/txtexplorer.h"

#include <algorithm>
#include <utility>

#include "core/free_texts.h"
#include "core/host/finxess.h"
#include "core/messages.h"
#include "core/module.h"
#include "core/options_store.h"
#include "core/run_environment.h"
#include "core/startup.h"
#include "expressions/txtexpleditor.h"
#include "expressions/txtexplgrid.h"
#include "expressions/txtexplinfo.h"
#include "expressions/txtexpr.h"
#include "expressions/txtexprsorter.h"
#include "forms/control_table.h"
#include "forms/designed.h"
#include "platform/hostapi/bytes.h"
#include "platform/vcl/registry.h"
#include "platform/win/system.h"

namespace orvex {
namespace {

// Indexes into xUsage's items as the constructor assigns them: 2 is the '>= x' entry, 3 the '1 to
// x' entry and 4 'any', which leaves the usage part of the filter key at 0.
constexpr int32_t kUsageAtLeast = 2;
constexpr int32_t kUsageAtMost = 3;
constexpr int32_t kUsageAny = 4;
// The column count ColumnsFromList falls back on when the list's text does not start with a
// number, such as 'adjust width'.
constexpr int32_t kDefaultColumns = 5;
// Registry value under the settings key whose absence marks the explorer's first opening on this
// machine; FormShow writes it after showing the information form.
constexpr const char* kInfoLevelValue = "InfoLevel";

using Control = DesignedControl<TTextExprForm>;
using F = TTextExprForm;

/// The explorer's controls after the grid, in the order of the form's fields.
// clang-format off
const Control kControls[] = {
    {&F::ShowBox,       {},              "ShowBox",      "show:",             558, 0,   127, 283},
    {&F::xTextual,      &F::ShowBox,     "xTextual",     "textual",           8,   16,  112, 17, true},
    {&F::xMusical,      &F::ShowBox,     "xMusical",     "musical",           8,   34,  112, 17, true},
    {&F::xPlayback,     &F::ShowBox,     "xPlayback",    "playback efx only", 8,   52,  112, 17, false},
    {&F::xSearch,       &F::ShowBox,     "xSearch",      "search for:",       8,   88,  112, 17, false},
    {&F::xCalcUsage,    &F::ShowBox,     "xCalcUsage",   "calculate usage",   8,   232, 111, 21},
    {&F::xAll,          &F::ShowBox,     "xAll",         "All",               8,   256, 111, 21},
    {&F::DetailBox,     {},              "DetailBox",    "details:",          558, 360, 127, 124},
    {&F::dFonts,        &F::DetailBox,   "dFonts",       "fonts",             8,   16,  112, 17, true},
    {&F::dPlayback,     &F::DetailBox,   "dPlayback",    "playback efx",      8,   52,  112, 17, false},
    {&F::dOthers,       &F::DetailBox,   "dOthers",      "others",            8,   70,  112, 17, true},
    {&F::dAllBtn,       &F::DetailBox,   "dAllBtn",      "All",               8,   92,  111, 23},
    {&F::xSearchText,   &F::ShowBox,     "xSearchText",  nullptr,             8,   106, 111, 21},
    {&F::xUsage,        &F::ShowBox,     "xUsage",       "usage in document", 8,   130, 111, 100},
    {&F::xAtLeast,      &F::ShowBox,     "xAtLeast",     nullptr,             40,  172, 30,  21},
    {&F::AtLeastUpDown, &F::ShowBox,     "UpDown1",      nullptr,             70,  172, 15,  21},
    {&F::xAtMost,       &F::ShowBox,     "xAtMost",      nullptr,             40,  190, 30,  21},
    {&F::AtMostUpDown,  &F::ShowBox,     "UpDown2",      nullptr,             70,  190, 15,  21},
    {&F::dAllStyles,    &F::DetailBox,   "dAllStyles",   "all styles",        24,  34,  96,  17, false},
    {&F::ButtonPanel,   {},              "Panel1",       nullptr,             0,   516, 685, 44},
    {&F::CancelBtn,     &F::ButtonPanel, "CancelBtn",    "Cancel",            4,   10,  60,  25},
    {&F::xLarger,       &F::ButtonPanel, "xLarger",      "Larger",            68,  10,  55,  25},
    {&F::xSmaller,      &F::ButtonPanel, "xSmaller",     "Smaller",           127, 10,  55,  25},
    {&F::OkBtn,         &F::ButtonPanel, "OkBtn",        "Ok",                600, 10,  80,  25},
    {&F::xTwoDim,       &F::ButtonPanel, "xTwoDim",      "two dimensional",   188, 4,   112, 17, true},
    {&F::xShrinkToFit,  &F::ButtonPanel, "xShrinkToFit", "shrink to fit",     188, 23,  112, 17, true},
    {&F::UpdateBtn,     &F::ButtonPanel, "UpdateBtn",    "Reload now",        304, 2,   85,  20},
    {&F::QuickMode,     &F::ButtonPanel, "QuickMode",    "load only once",    304, 24,  100, 17, false},
    {&F::SortBox,       {},              "SortBox",      "instant sorting",   558, 287, 127, 68},
    {&F::xSorted,       &F::SortBox,     "xSorted",      "display sorted",    8,   18,  112, 17, false},
    {&F::xOptions,      &F::SortBox,     "xOptions",     "Options...",        8,   38,  111, 23},
    {&F::FontBox,       {},              "FontBox",      nullptr,             0,   0,   160, 21},
    {&F::xColCount,     {},              "xColCount",    nullptr,             558, 360, 127, 21},
    {&F::DuplicateBtn,  &F::ButtonPanel, "DuplicateBtn", "Duplicate",         410, 10,  62,  25},
    {&F::NewBtn,        &F::ButtonPanel, "NewBtn",       "New",               476, 10,  45,  25},
    {&F::HelpBtn,       &F::ButtonPanel, "BitBtn1",      "Help",              525, 10,  60,  25},
    {&F::xMeta,         &F::ShowBox,     "xMeta",        "metatools only",    8,   70,  112, 17, true},
};
// clang-format on

/// An edit with its up-down buttons (from 0, no wrap) showing `value`.
void SetUpNumberEdit(vcl::TEdit& edit, vcl::TUpDown& upDown, int32_t value) {
    // The up-down starts at the same value as the text and is tied to the edit last; its arrows
    // stay within 0 to 9999 and stop at the ends instead of wrapping.
    edit.SetText(std::to_string(value));
    upDown.SetMin(0);
    upDown.SetMax(9999);
    upDown.SetWrap(false);
    upDown.SetPosition(value);
    upDown.SetAssociate(&edit);
}

/// The edit's text as a whole number; 0 when it is none.
int32_t NumberOf(const vcl::TEdit& edit) {
    // An empty or non-numeric text such as 'abc' gives 0, which the filter then receives as its
    // bound.
    int32_t value = 0;
    return vcl::ParseWholeNumber(edit.Text(), value) ? value : 0;
}

/// Deletes the 'ot&d' record under a key that no expression of the table holds any more (when it
/// names a text expression); a deletion is a write of the explorer.
void DeleteDroppedMetatool(TTextExpressions& table, uint8_t dropped) {
    // Still in use: another expression took the key, so the record under it stays.
    for (int32_t i = 0; i < table.ExpressionCount(); ++i) {
        if (table.Item(i).MetatoolKey == dropped) {
            return;
        }
    }
    // Only a record whose kind field marks a text expression is deleted; a record of another kind
    // under the same key is left alone, and written is set only when the deletion succeeds.
    EDTShortcut shortcut;
    if (LoadSmallRecord(dropped, shortcut, kTagMetatool) &&
        hostapi::ReadI16(shortcut.data(), kMetatoolKind) == kMetatoolTextExpression &&
        DeleteSmallRecord(dropped, kTagMetatool)) {
        table.SetWritten(true);
    }
}

}  // namespace

// ---- Construction ----

TTextExprForm::TTextExprForm(vcl::TComponent* owner, TTextExprSorter& sorter) : VxForm(owner), m_sorter(sorter) {
    // The form names itself as its layout does, so that its state loads under that name below.
    SetName("TextExprForm");
    SetCaption("Vx Browser for Text Expressions");
    SetPosition(vcl::poDefault);
    SetClientWidth(689);
    SetClientHeight(564);

    // The controls in the order of the form's fields: their indexes name them in the
    // remembered state.
    Grid = Designed(this, new MyDrawGrid(this), "Grid", 0, 0, 553, 509);
    // Starting size of the grid only: 3 by 3 cells of 40 by 24 pixels, with rows 1 and 2 at 39
    // pixels.
    Grid->SetDefaultColWidth(40);
    Grid->SetDefaultRowHeight(24);
    Grid->SetRowCount(3);
    Grid->SetColCount(3);
    Grid->SetRowHeights(1, 39);
    Grid->SetRowHeights(2, 39);
    Grid->Font().SetSize(10);
    PlaceControls<TTextExprForm>(*this, kControls);
    // Tab goes as the user reads: down each group on the right, then along the buttons.
    TabInOrder({Grid, ShowBox, SortBox, DetailBox, xColCount, ButtonPanel});
    TabInOrder({xTextual, xMusical, xPlayback, xMeta, xSearch, xSearchText, xUsage, xAtLeast, AtLeastUpDown, xAtMost,
                AtMostUpDown, xCalcUsage, xAll});
    TabInOrder({dFonts, dAllStyles, dPlayback, dOthers, dAllBtn});
    TabInOrder({CancelBtn, xLarger, xSmaller, xTwoDim, xShrinkToFit, UpdateBtn, QuickMode, DuplicateBtn, NewBtn,
                HelpBtn, OkBtn});
    // The seventh entry is the one SetGermanCaptions replaces by index 6, so the order of these
    // strings matters.
    xSearchText->Items().Assign({"arco", "col", "con", "pizz", "senza", "(", "(empty expressions)"});
    // The kUsage constants and ApplyFilter's 16 * (4 - index) rely on this order: 'any' must stay
    // last, at index 4.
    xUsage->Items().Assign({"used", "unused", ">=                  x", "1 to                x", "any"});
    xUsage->SetItemIndex(kUsageAny);
    // Starting bounds for the two usage limits, read back through NumberOf whenever the filter
    // runs.
    SetUpNumberEdit(*xAtLeast, *AtLeastUpDown, 15);
    SetUpNumberEdit(*xAtMost, *AtMostUpDown, 4);
    CancelBtn->SetKind(vcl::bkCancel);
    xLarger->Font().SetSize(12);
    OkBtn->SetModalResult(vcl::mrOk);
    FontBox->SetVisible(false);
    xColCount->SetDropDownCount(13);
    xColCount->Items().Add("1 column");
    // Counts 2 to 12 come from the free text with the number filled in, so the list reads '1
    // column', eleven formatted entries, then 'adjust width': 13 entries, matching the drop-down
    // count set above.
    for (int32_t n = 2; n <= 12; ++n) {
        xColCount->Items().Add(FormatText(FreeTextOf(FreeText::ColumnCount).english, {std::to_string(n)}));
    }
    xColCount->Items().Add("adjust width");
    // ColumnsFromList reads this text, not the item index; '5 columns' yields 5.
    xColCount->SetText("5 columns");
    HelpBtn->SetKind(vcl::bkHelp);
    HelpBtn->SetCaption("Help");

    // Both helpers must exist before ConnectHandlers, which sets the editing events on
    // m_gridEditor.
    m_drawCell = std::make_unique<TGridDrawCell>(*this);
    m_gridEditor = std::make_unique<TGridEditor>(*Grid);

    ConnectHandlers();

    // The sorter gives the options of the instantly sorted display: the user's last ones.
    m_sorter.SetMode(kSorterOptionsMode);
    // The sorter's options load under its own suffix before the form's state, so they are in place
    // for any sort the table load below needs.
    VxForm_LoadState(m_sorter, false, m_sorter.StateSuffix());
    m_sorter.SetShowDeleteMark(false);

    // While Loading is 1, xUsageClick only clears the usage choice, so restoring the state cannot
    // count usage or relayout before the table is loaded.
    m_state.Loading = 1;
    LoadRememberedState();
    m_state.Loading = 0;

    TTextExpressions& table = TextExpressionTable();
    // With 'load only once' checked the table is only asked whether it is complete and is not
    // reloaded; otherwise every opening reads it from the document again.
    if (QuickMode->Checked()) {
        table.IsComplete();
    } else {
        table.LoadFromDocument();
    }
    // A table already sorted is left as it is; otherwise it is sorted only when the sorted display
    // is chosen.
    if (!table.Sorted() && xSorted->Checked()) {
        SortTextExpressions(m_sorter, false);
    }
    m_sorter.ReadOptions();
    ClearRowHeights();
    // Nothing the state's handlers cached belongs to the table as it is loaded now.
    m_drawCell->CachedIndex = -2;
}

// Routes each control's event to its member handler; the lambdas capture this, so the form must
// outlive its controls, which the destructor ensures by destroying them first.
void TTextExprForm::ConnectHandlers() {
    OnShow = [this](vcl::TObject* s) { FormShow(s); };
    OnClose = [this](vcl::TObject* s, vcl::TCloseAction& action) { FormClose(s, action); };
    OnCanResize = [this](vcl::TObject* s, int32_t& width, int32_t& height, bool& resize) {
        FormCanResize(s, width, height, resize);
    };
    xTextual->OnClick = [this](vcl::TObject* s) { xTextualClick(s); };
    // xMeta shares xMusical's handler: clicking either keeps at least one of textual and musical
    // checked before relaying out.
    for (vcl::TCheckBox* box : {xMusical, xMeta}) {
        box->OnClick = [this](vcl::TObject* s) { xMusicalClick(s); };
    }
    for (vcl::TCheckBox* box : {xPlayback, xSearch, dFonts, dPlayback, dOthers}) {
        box->OnClick = [this](vcl::TObject* s) { DetailsClick(s); };
    }
    xSearchText->OnChange = [this](vcl::TObject* s) { xSearchTextChange(s); };
    xAll->OnClick = [this](vcl::TObject* s) { xAllClick(s); };
    xUsage->OnClick = [this](vcl::TObject* s) { xUsageClick(s); };
    xAtLeast->OnChange = [this](vcl::TObject* s) { xAtLeastChange(s); };
    xAtMost->OnChange = [this](vcl::TObject* s) { xAtMostChange(s); };
    xCalcUsage->OnClick = [this](vcl::TObject* s) { xCalcUsageClick(s); };
    dAllBtn->OnClick = [this](vcl::TObject* s) { dAllBtnClick(s); };
    dAllStyles->OnClick = [this](vcl::TObject* s) { dAllStylesClick(s); };
    xTwoDim->OnClick = [this](vcl::TObject* s) { xTwoDimClick(s); };
    xShrinkToFit->OnClick = [this](vcl::TObject* s) { xShrinkToFitClick(s); };
    xColCount->OnChange = [this](vcl::TObject* s) { xColCountChange(s); };
    xLarger->OnClick = [this](vcl::TObject* s) { xLargerClick(s); };
    xSmaller->OnClick = [this](vcl::TObject* s) { xSmallerClick(s); };
    xSorted->OnClick = [this](vcl::TObject* s) { xSortedClick(s); };
    xOptions->OnClick = [this](vcl::TObject* s) { xOptionsClick(s); };
    UpdateBtn->OnClick = [this](vcl::TObject* s) { UpdateBtnClick(s); };
    OkBtn->OnClick = [this](vcl::TObject* s) { OkBtnClick(s); };
    CancelBtn->OnClick = [this](vcl::TObject* s) { CancelBtnClick(s); };
    HelpBtn->OnClick = [this](vcl::TObject* s) { HelpBtnClick(s); };
    NewBtn->OnClick = [this](vcl::TObject* s) { NewBtnClick(s); };
    DuplicateBtn->OnClick = [this](vcl::TObject* s) { DuplicateBtnClick(s); };
    Grid->OnDrawCell = [this](vcl::TObject* s, int32_t c, int32_t r, vcl::TRect rect, vcl::TGridDrawState state) {
        GridDrawCell(s, c, r, rect, state);
    };
    Grid->OnTopLeftChanged = [this](vcl::TObject* s) { GridTopLeftChanged(s); };
    Grid->OnClick = [this](vcl::TObject* s) { GridClick(s); };
    // A double click on a cell acts as the Ok button, closing the form with its changes kept.
    Grid->OnDblClick = [this](vcl::TObject* s) { OkBtnClick(s); };
    m_gridEditor->OnSelectCell = [this](vcl::TObject* s, int32_t c, int32_t r, bool& can) {
        GridSelectCell(s, c, r, can);
    };
    m_gridEditor->OnKeyDown = [this](vcl::TObject* s, uint16_t& key, vcl::TShiftState shift) {
        GridKeyDown(s, key, shift);
    };
    m_gridEditor->OnKeyPress = [this](vcl::TObject* s, char& key) { GridKeyPress(s, key); };
    m_gridEditor->OnGetEditText = [this](vcl::TObject* s, int32_t c, int32_t r, std::string& value) {
        GridGetEditText(s, c, r, value);
    };
    m_gridEditor->OnSetEditText = [this](vcl::TObject* s, int32_t c, int32_t r, const std::string& value) {
        GridSetEditText(s, c, r, value);
    };
    m_gridEditor->OnMouseDown = [this](vcl::TObject* s) { GridMouseDown(s); };
    m_gridEditor->OnMouseUp = [this](vcl::TObject* s) { GridMouseUp(s); };
    FontBox->OnChange = [this](vcl::TObject* s) { FontBoxChange(s); };
    // The class library runs a combo box's OnClick after its OnChange, the other way round than
    // the list expects: the click takes the chosen font once it is known to come from the list.
    FontBox->OnClick = [this](vcl::TObject* s) {
        GridClick(s);
        FontBoxChange(s);
    };
    FontBox->OnExit = [this](vcl::TObject* s) { FontBoxExit(s); };
    FontBox->OnKeyDown = [this](vcl::TObject* s, uint16_t& key, vcl::TShiftState shift) {
        FontBoxKeyDown(s, key, shift);
    };
}

TTextExprForm::~TTextExprForm() {
    // The controls go first, while the grid's editing routes and the cell object they call
    // still exist.
    DestroyComponents();
}

// ---- Remembered state ----

void TTextExprForm::LoadRememberedState() {
    // m_applyingState tells xSearchTextChange that the text comes from the saved state; it is
    // reset on an exception too before rethrowing, so a failed load does not leave later typed
    // searches ignored.
    m_applyingState = true;
    try {
        VxForm_LoadState(*this, true, "");
    } catch (...) {
        m_applyingState = false;
        throw;
    }
    m_applyingState = false;
}

// Extra integers saved with the form's state: indexes 1 and 2 carry the size step and the new font
// size, which SetExtraInt writes back on load; -1 and 0 answer the fixed values 1 and 2, any other
// index 0.
int32_t TTextExprForm::GetExtraInt(int32_t index) {
    switch (index) {
        case -1:
            return 1;
        case 0:
            return 2;
        case 1:
            return m_state.SizeStep;
        case 2:
            return m_state.NewFontSize;
        default:
            return 0;
    }
}

void TTextExprForm::SetExtraInt(int32_t index, int32_t value) {
    if (index == 1) {
        m_state.SizeStep = value;
    } else if (index == 2) {
        m_state.NewFontSize = value;
    }
}

// Only index 1 carries a string, the new font name; every other index answers an empty string.
std::string TTextExprForm::GetExtraString(int32_t index) {
    return index == 1 ? m_state.NewFontName : std::string();
}

void TTextExprForm::SetExtraString(int32_t index, const std::string& value) {
    if (index == 1) {
        m_state.NewFontName = value;
    }
}

// ---- Showing, sizing and closing ----

int32_t TTextExprForm::ColumnsFromList() const {
    // Reads at most the first two characters and trims spaces: '5 columns' gives '5 ' and then 5,
    // '12 columns' gives 12, and 'adjust width' gives 'ad', which does not parse and falls back on
    // kDefaultColumns.
    std::string text = xColCount->Text().substr(0, 2);
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    int32_t value = 0;
    return vcl::ParseWholeNumber(text, value) ? value : kDefaultColumns;
}

void TTextExprForm::FocusGrid() {
    // Setting focus on a control that cannot take it raises an exception in the class library,
    // hence the check.
    if (Grid->CanFocus()) {
        Grid->SetFocus();
    }
}

void TTextExprForm::FormShow(vcl::TObject* /*Sender*/) {
    SetOwnerWindow(DispatcherEnvironment().HostWindow());
    if (DispatcherEnvironment().Language() == 1) {
        SetGermanCaptions();
    }
    SetCaption(Caption() + TheModule.process.VersionText);

    // LayoutDepth stays raised while the filters are reset to All and the remembered state is
    // applied over them, and is lowered again before the explicit Relayout(0) below.
    ++m_state.LayoutDepth;
    xAllClick(this);
    dAllBtnClick(this);
    // Applied after the resets, so remembered choices win over the All defaults.
    LoadRememberedState();
    m_state.ColumnsWanted = ColumnsFromList();
    // The scroll position as it stands after the state load is kept and put back once Relayout has
    // run.
    const int32_t leftCol = Grid->LeftCol();
    const int32_t topRow = Grid->TopRow();

    const int32_t screenWidth = vcl::Screen->Width();
    const int32_t screenHeight = vcl::Screen->Height();
    // A form reaching past the screen's bottom edge moves to the top only when its top lies on the
    // screen: on a 768-pixel screen, Top 500 and Height 600 end at 1100 and the form moves to 0,
    // while a negative Top is left alone.
    if (Top() + Height() > screenHeight && Top() >= 0 && Top() < screenHeight) {
        SetTop(0);
    }
    if (Left() + Width() > screenWidth && Left() >= 0 && Left() < screenWidth) {
        SetLeft(0);
    }
    // Each offset is the gap between the client area and the designed right and bottom edges plus
    // 4: at the designed 689 by 564 client size, 558 + 127 + 4 and 516 + 44 + 4 give 0 and 0, and
    // a client 200 pixels wider moves the right-hand groups 200 pixels.
    MoveControls(ClientWidth() - (ShowBox->Left() + ShowBox->Width() + 4),
                 ClientHeight() - (ButtonPanel->Top() + ButtonPanel->Height() + 4));

    // -2 never equals a computed filter key, which is 0 or more, so the next ApplyFilter runs the
    // filter.
    m_state.LastFilterKey = -2;
    --m_state.LayoutDepth;
    Relayout(0);
    Grid->SetLeftCol(leftCol);
    Grid->SetTopRow(topRow);
    // A kept position past the grid's new size calls Relayout(1) instead of leaving the grid
    // scrolled beyond its end.
    if (topRow >= Grid->RowCount() || leftCol >= Grid->ColCount()) {
        Relayout(1);
    }
    if (m_state.TwoDimensional != 0) {
        DetailBox->Hide();
    }

    // The first opening on this machine shows the information form once.
    if (TheModule.process.Registry != nullptr && TheModule.process.Registry->OpenKey(kSettingsKey, true)) {
        if (!TheModule.process.Registry->ValueExists(kInfoLevelValue)) {
            ShowExplorerInfo();
            QuickMode->SetChecked(false);
            try {
                TheModule.process.Registry->WriteString(kInfoLevelValue, "1");
            } catch (const vcl::ERegistryException&) {
                // Not written: the form shows again next time.
            }
        }
        // The key is closed only when OpenKey succeeded; a null registry skips the whole check.
        TheModule.process.Registry->CloseKey();
    }
}

void TTextExprForm::MoveControls(int32_t dx, int32_t dy) {
    // Only the grid changes size; the button panel moves down and the four right-hand controls
    // move right, keeping their sizes, so both offsets are negative when the form shrinks.
    Grid->SetBounds(Grid->Left(), Grid->Top(), Grid->Width() + dx, Grid->Height() + dy);
    ButtonPanel->SetTop(ButtonPanel->Top() + dy);
    for (vcl::TControl* control : std::initializer_list<vcl::TControl*>{ShowBox, DetailBox, SortBox, xColCount}) {
        control->SetLeft(control->Left() + dx);
    }
}

void TTextExprForm::FormCanResize(vcl::TObject* /*Sender*/, int32_t& NewWidth, int32_t& NewHeight, bool& Resize) {
    // The resize is always allowed; a size that is too small is raised instead.
    Resize = true;
    if (NewWidth == Width() && NewHeight == Height()) {
        return;
    }
    const int32_t frameWidth = Width() - ClientWidth();
    const int32_t frameHeight = Height() - ClientHeight();
    // The form must stay wide enough for the whole button panel and tall enough for the detail
    // box's bottom edge.
    const int32_t leastWidth = frameWidth + ButtonPanel->Left() + ButtonPanel->Width();
    int32_t leastHeight = frameHeight + DetailBox->Top() + DetailBox->Height();
    // When the width leaves no room for the right-hand column beside the button panel, the panel
    // must also fit below the detail box: with a frame 8 wide, 8 + 0 + 685 + 127 + 4 = 824, so any
    // width under 824 adds 44 + 4 to the least height.
    if (frameWidth + ButtonPanel->Left() + ButtonPanel->Width() + ShowBox->Width() + 4 > NewWidth) {
        leastHeight += ButtonPanel->Height() + 4;
    }
    // A size larger than the screen is kept as asked (the class library's forms do not scroll).
    NewWidth = std::max(NewWidth, leastWidth);
    NewHeight = std::max(NewHeight, leastHeight);
    // The controls move by the change to the clamped size, not the asked one, before the form
    // takes that size.
    MoveControls(NewWidth - Width(), NewHeight - Height());
    Relayout(0);
}

void TTextExprForm::FormClose(vcl::TObject* /*Sender*/, vcl::TCloseAction& Action) {
    // After the Cancel button Cancelled is already 1, and that button has asked and saved on its
    // own; after Ok the modal result skips this branch.
    if (m_state.Cancelled == 0 && ModalResult() != vcl::mrOk) {
        // Any close that is not OK (the close box) is Cancel: nothing is written back.
        if (!ConfirmDiscard()) {
            // caNone keeps the form open when the user declines to lose the changes.
            Action = vcl::caNone;
            return;
        }
        if (m_state.ChangedCount > 0) {
            // Some expressions in the table hold edits that will not be written back, so the table
            // is marked stale.
            TextExpressionTable().SetStale(true);
        }
        m_state.Cancelled = 1;
    }
    VxForm_SaveState(*this, "");
    TTextExpressions& table = TextExpressionTable();
    // The written flag starts cleared for this close, so RunTextExpressionExplorer reports 1 only
    // when something below writes to the document; a cancel returns right after, leaving it false.
    table.SetWritten(false);
    if (m_state.Cancelled != 0) {
        return;
    }
    // A key an expression gave up for another no longer names it; the record under that key goes
    // unless another expression took the key.
    for (const uint8_t dropped : m_state.DroppedKeys) {
        DeleteDroppedMetatool(table, dropped);
    }
    // Cleared once handled, so a later close does not try the same keys again.
    m_state.DroppedKeys.clear();
    table.WriteBackModified();
    const uint8_t key = TheModule.options.ExplorerMetatoolKey;
    // The cell helper is set up for the focused cell to find its expression; a zero key in the
    // options means the explorer gives no shortcut.
    if (key == 0 || !m_drawCell->Setup(Grid->Col(), Grid->Row(), false, true) || m_drawCell->Index < 0 ||
        m_drawCell->Index >= table.ExpressionCount() || m_drawCell->Record == nullptr ||
        m_drawCell->Record->NotRead != 0) {
        // No key to give, or no expression of the document in focus (header, empty slot, an
        // expression that could not be read).
        return;
    }
    TTxtExprRec& selected = *m_drawCell->Record;
    // Every holder loses the key first, so it ends up naming only the selected expression, and
    // their record under it is overwritten by the save below; if the selected one already held it,
    // it is cleared here and gets it back through the exchange, with 0 as old key.
    for (int32_t i = 0; i < table.ExpressionCount(); ++i) {
        if (table.Item(i).MetatoolKey == key) {
            table.Item(i).MetatoolKey = 0;
        }
    }
    // The expression's old key gives way to the explorer's: its record goes too, so that the old
    // shortcut no longer inserts the expression.
    const uint8_t oldKey = std::exchange(selected.MetatoolKey, key);
    if (oldKey != 0 && oldKey != key) {
        DeleteDroppedMetatool(table, oldKey);
    }
    EDTShortcut shortcut;
    // The record stores the expression's number and marks its kind as a text expression, the kind
    // DeleteDroppedMetatool checks before deleting.
    hostapi::WriteU16(shortcut.data(), kMetatoolNumber, static_cast<uint16_t>(selected.Number));
    hostapi::WriteI16(shortcut.data(), kMetatoolKind, kMetatoolTextExpression);
    if (SaveSmallRecord(key, shortcut, kTagMetatool)) {
        // The document changed: the command reports it like a written expression.
        table.SetWritten(true);
    }
    VxForm_SaveState(*this, "");
}

// ---- Filters ----

void TTextExprForm::ApplyFilter() {
    TTextExpressions& table = TextExpressionTable();
    // One bit each for textual 1, musical 2, playback 4, search 8 and metatools 256, plus 16 times
    // the usage choice's distance from 'any': textual and musical with '>= x' give 1 + 2 + 16 * 2
    // = 35; 'any' adds 0 and a cleared choice (-1) adds 80.
    const int32_t key = (xTextual->Checked() ? 1 : 0) + (xMusical->Checked() ? 2 : 0) + (xPlayback->Checked() ? 4 : 0) +
                        (xSearch->Checked() ? 8 : 0) + 16 * (4 - xUsage->ItemIndex()) + (xMeta->Checked() ? 256 : 0);
    // Key 3, both kinds and nothing else, is what xAllClick sets, and it shows every expression
    // without filtering.
    m_state.FilterActive = key != 3 ? 1 : 0;
    // The table is filtered only when the key changed; a new search text or bound leaves the key
    // as it was, so their handlers reset LastFilterKey to force the rerun.
    if (key != m_state.LastFilterKey) {
        m_state.LastFilterKey = key;
        if (m_state.FilterActive != 0) {
            // The search text reaches the table in the ANSI code page and the bounds as numbers, 0
            // for one that does not parse.
            table.Filter(key, NumberOf(*xAtLeast), NumberOf(*xAtMost), win::Utf8ToAnsi(xSearchText->Text()));
        }
        ClearRowHeights();
        m_state.AddedWhileFiltered = 0;
    }
    if (m_state.FilterActive != 0) {
        // Expressions added since the filter ran are counted on top of the filtered ones; that
        // count restarts at 0 whenever the filter reruns or is turned off.
        m_state.ShownCount = table.FilteredCount() + m_state.AddedWhileFiltered;
    } else {
        m_state.ShownCount = table.ExpressionCount();
        m_state.AddedWhileFiltered = 0;
    }
}

void TTextExprForm::xTextualClick(vcl::TObject* /*Sender*/) {
    // At least one of the two kinds stays shown: clearing textual checks musical, and
    // xMusicalClick does the reverse.
    if (!xTextual->Checked()) {
        xMusical->SetChecked(true);
    }
    Relayout(0);
}

void TTextExprForm::xMusicalClick(vcl::TObject* /*Sender*/) {
    if (!xMusical->Checked()) {
        xTextual->SetChecked(true);
    }
    Relayout(0);
}

void TTextExprForm::xSearchTextChange(vcl::TObject* /*Sender*/) {
    if (m_applyingState) {
        return;  // a remembered text is no search the user typed
    }
    // Typing a search checks 'search for:'; 0 forces the rerun, since the key now has bit 8 set
    // and cannot be 0.
    xSearch->SetChecked(true);
    m_state.LastFilterKey = 0;
    Relayout(0);
}

void TTextExprForm::xAllClick(vcl::TObject* /*Sender*/) {
    // Restores the choices whose key is 3, so the next ApplyFilter shows all expressions; the
    // modal result is cleared so the click never closes the form.
    xTextual->SetChecked(true);
    xMusical->SetChecked(true);
    xPlayback->SetChecked(false);
    xUsage->SetItemIndex(kUsageAny);
    xSearch->SetChecked(false);
    xMeta->SetChecked(false);
    SetModalResult(vcl::mrNone);
    Relayout(0);
}

void TTextExprForm::CountUsageNow() {
    TextExpressionTable().CountUsage();
    // After a recount the filter must run again on the new numbers, hence the reset key.
    m_state.LastFilterKey = 0;
}

void TTextExprForm::xUsageClick(vcl::TObject* /*Sender*/) {
    if (m_state.Loading != 0) {
        // The constructor's state only records the choice; the state applied on show decides.
        xUsage->SetItemIndex(-1);
        return;
    }
    TTextExpressions& table = TextExpressionTable();
    // Only a choice other than 'any' needs counts. Before the grid is drawn xCalcUsageClick does
    // nothing, so counting happens here instead, or, for a table of another document, the choice
    // falls back to 'any' without counting.
    const bool needsCount = xUsage->ItemIndex() != kUsageAny && !table.UsageCounted();
    if (m_state.Drawn != 0) {
        if (needsCount) {
            xCalcUsageClick(this);
            return;
        }
    } else if (needsCount) {
        if (table.OtherDocument()) {
            xUsage->SetItemIndex(kUsageAny);
            return;
        }
        CountUsageNow();
    }
    Relayout(0);
}

void TTextExprForm::xAtLeastChange(vcl::TObject* /*Sender*/) {
    // Ignored until the grid has been drawn.
    if (m_state.Drawn == 0) {
        return;
    }
    // Editing the bound selects '>= x'; -2 forces the rerun, because with '>= x' already chosen
    // the key stays the same and the new number would not reach the table.
    xUsage->SetItemIndex(kUsageAtLeast);
    m_state.LastFilterKey = -2;
    if (TextExpressionTable().UsageCounted()) {
        Relayout(0);
    } else {
        // Without counts the click handler counts and relays out in one step.
        xCalcUsageClick(this);
    }
}

void TTextExprForm::xAtMostChange(vcl::TObject* /*Sender*/) {
    if (m_state.Drawn == 0) {
        return;
    }
    // As in xAtLeastChange, for the '1 to x' choice.
    xUsage->SetItemIndex(kUsageAtMost);
    m_state.LastFilterKey = -2;
    if (TextExpressionTable().UsageCounted()) {
        Relayout(0);
    } else {
        xCalcUsageClick(this);
    }
}

void TTextExprForm::xCalcUsageClick(vcl::TObject* /*Sender*/) {
    if (m_state.Drawn == 0) {
        return;
    }
    CountUsageNow();
    Relayout(0);
}

// ---- Sorting and loading ----

void TTextExprForm::xSortedClick(vcl::TObject* /*Sender*/) {
    if (m_state.Drawn == 0) {
        return;
    }
    m_sorter.SetShowDeleteMark(false);
    // Unsorted is the document's order: the sort by expression number restores it.
    SortTextExpressions(m_sorter, !xSorted->Checked());
    ClearRowHeights();
    m_state.LastFilterKey = -2;
    Relayout(0);
}

void TTextExprForm::xOptionsClick(vcl::TObject* /*Sender*/) {
    m_sorter.SetShowDeleteMark(false);
    m_sorter.ShowModal();
    // The sorter's new options apply at once only to a sorted display; otherwise they wait for the
    // next sort.
    if (xSorted->Checked()) {
        SortTextExpressions(m_sorter, false);
        ClearRowHeights();
        m_state.LastFilterKey = -2;
        Relayout(0);
    }
}

void TTextExprForm::UpdateBtnClick(vcl::TObject* /*Sender*/) {
    if (!ConfirmDiscard()) {
        return;
    }
    TTextExpressions& table = TextExpressionTable();
    table.LoadFromDocument();
    // Reloading drops every unwritten change, so the change count starts again at 0.
    m_state.ChangedCount = 0;
    // The reloaded expressions are unchanged: the next change counts whichever it is.
    m_state.LastChangedIndex = -1;
    m_state.LastFilterKey = -2;
    m_sorter.SetShowDeleteMark(false);
    // A fresh load comes in document order, so a sorted display is sorted again, and usage is
    // recounted when the filter needs it.
    if (xSorted->Checked()) {
        SortTextExpressions(m_sorter, false);
    }
    if (xUsage->ItemIndex() != kUsageAny) {
        table.CountUsage();
    }
    ClearRowHeights();
    Relayout(0);
}

// ---- Buttons ----

bool TTextExprForm::ConfirmDiscard() {
    // A single change is dropped without asking: 0 or 1 changes answer true, 2 or more ask and
    // accept only Yes.
    if (m_state.ChangedCount < 2) {
        return true;
    }
    return Ask(FreeText::YouMadeChangesMoreThan) == Answer::Yes;
}

void TTextExprForm::OkBtnClick(vcl::TObject* /*Sender*/) {
    // Cancelled 0 lets FormClose write the changes back; the grid's double click lands here too.
    m_state.Cancelled = 0;
    SetModalResult(vcl::mrOk);
}

void TTextExprForm::CancelBtnClick(vcl::TObject* /*Sender*/) {
    // Declining keeps the form open; otherwise the state is saved and Cancelled set, so FormClose
    // skips its own question and returns before writing.
    if (!ConfirmDiscard()) {
        SetModalResult(vcl::mrNone);
        return;
    }
    VxForm_SaveState(*this, "");
    if (m_state.ChangedCount > 0) {
        TextExpressionTable().SetStale(true);
    }
    m_state.Cancelled = 1;
    SetModalResult(vcl::mrCancel);
}

void TTextExprForm::HelpBtnClick(vcl::TObject* /*Sender*/) {
    ShowExplorerInfo();
}

// ---- German captions ----

void TTextExprForm::SetGermanCaptions() {
    SetCaption("Explorer für Vortragsbezeichnungen");
    xLarger->SetCaption("Größer");
    xSmaller->SetCaption("Kleiner");
    xShrinkToFit->SetCaption("einpassen");
    xTwoDim->SetCaption("zweidimensional");
    NewBtn->SetCaption("Neu");
    DuplicateBtn->SetCaption("Duplizieren");
    CancelBtn->SetCaption("Abbruch");
    HelpBtn->SetCaption("Hilfe");
    QuickMode->SetCaption("nur 1x laden");
    UpdateBtn->SetCaption("jetzt neu laden");
    dAllBtn->SetCaption("Alle");
    xAll->SetCaption("Alle");
    dOthers->SetCaption("weitere");
    dPlayback->SetCaption("Wiedergabe");
    dAllStyles->SetCaption("alle Stile");
    dFonts->SetCaption("Schriftart");
    DetailBox->SetCaption("Details:");
    // Rebuilt from the German free text for counts 2 to 12, followed by the German adjust entry.
    xColCount->Items().Clear();
    for (int32_t n = 2; n <= 12; ++n) {
        xColCount->Items().Add(FormatText(FreeTextOf(FreeText::ColumnCount).german, {std::to_string(n)}));
    }
    xColCount->Items().Add("anpassen");
    xOptions->SetCaption("Einstellungen...");
    xSorted->SetCaption("sortiert");
    SortBox->SetCaption("Sofortsortierung");
    xCalcUsage->SetCaption("Verw. berechnen");
    xUsage->SetCaption("Verwendung");
    const char* usage[] = {"verwendet", "nicht verwendet", ">=           x", "1 bis", "egal"};
    // Stops at the shorter of the list and the five German texts.
    for (int32_t i = 0; i < xUsage->Items().Count() && i < 5; ++i) {
        xUsage->Items().SetStrings(i, usage[i]);
    }
    xSearch->SetCaption("suchen:");
    xPlayback->SetCaption("nur Wiederg. efx");
    xMeta->SetCaption("nur Tastaturkürzel");
    xTextual->SetCaption("Text");
    xMusical->SetCaption("Musik");
    ShowBox->SetCaption("anzeigen:");
    // Index 6 is the empty-expressions entry, the last one the constructor assigns.
    xSearchText->Items().SetStrings(6, "(leere Bezeichnungen)");
}

// ---- The command ----

int32_t RunTextExpressionExplorer() {
    // The sorter is created first and destroyed last, as the form keeps a reference to it; the
    // inner scope frees the form before the table's written flag, set during FormClose, is read.
    std::unique_ptr<TTextExprSorter> sorter(vcl::Create<TTextExprSorter>(nullptr));
    {
        std::unique_ptr<TTextExprForm> explorer(vcl::Create<TTextExprForm>(nullptr, *sorter));
        explorer->ShowModal();
    }
    // 1 when the close wrote to the document, 0 after a cancel or when nothing was written.
    return TextExpressionTable().Written() ? 1 : 0;
}

}  // namespace orvex

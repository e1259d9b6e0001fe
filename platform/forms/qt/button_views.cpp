// Labels, command buttons, check and option buttons, frames, picture boxes, images, up-downs,
// progress bars and lines on the Qt renderer.
#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/forms/qt/views.h"
#include "platform/forms/qt/widgets.h"

namespace forms_qt {

using forms::Control;
using forms::ControlKind;
using forms::Property;

// Kinds not listed give false, among them the up-down, whose two inner tool buttons report their
// clicks through their own connections.
bool DrawsOwnClick(ControlKind k) {
  switch (k) {
    case ControlKind::kCommandButton:
    case ControlKind::kCheckBox:
    case ControlKind::kOptionButton:
    case ControlKind::kLabel:
    case ControlKind::kPictureBox:
    case ControlKind::kImage:
    case ControlKind::kFrame:
      return true;
    default:
      return false;
  }
}

namespace {

// A command button that shows the focus also while it is the Default button: the style draws the
// Default button's frame alike with and without the focus, the original a focus rectangle inside.
class Button : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  // The base class paints the whole button first and the focus rectangle goes on top; the other
  // way round the button face would cover it.
  void paintEvent(QPaintEvent* e) override {
    QPushButton::paintEvent(e);
    if (!hasFocus() || !isDefault()) return;
    QStyleOptionButton button;
    initStyleOption(&button);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // Some styles, the Windows one among them, leave the focus rectangle out unless this flag says
    // that the focus came from the keyboard.
    focus.state |= QStyle::State_KeyboardFocusChange;
    // The style works out the rectangle from the button's own option, so it follows the frame and
    // margins of the style in use.
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this);
    focus.backgroundColor = palette().color(QPalette::Button);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
  }
};

// Clicks the window system reports on the widget itself (a check box's toggle, the access key of a
// button) go to the model as the user's click; the widget then shows the model's value again.
template <class W, class Signal>
W* ClickedToModel(QtBackend& b, Control& c, W* w, Signal signal, bool reapply) {
  // The lambda keeps a reference to the control and pointers to the input and the backend, so all
  // three must outlive the widget; the connection itself ends with the widget.
  forms::UserInput* in = &c.App().Input();
  QtBackend* backend = &b;
  QObject::connect(w, signal, [backend, in, &c, reapply] {
    if (!backend->Syncing()) in->Click(c).IgnoreError();
    // Qt has already toggled the widget when clicked arrives, but the model may have settled on
    // another value. Applying kValue brings the two together again, also when the click was held
    // back by Syncing or failed.
    if (reapply) backend->Apply(c, Property::kValue);
  });
  return w;
}

// Builds the control from two tool buttons in a plain container. Without margins or spacing, and
// with expanding size policies, they fill the container between them.
QWidget* CreateUpDown(QtBackend& b, forms::UpDown& model, QWidget* parent) {
  forms::UserInput* in = &model.App().Input();
  QtBackend* backend = &b;
  auto* box = new QWidget(parent);
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // Up comes first because the vertical layout stacks in the order of adding. Each lambda captures
  // its own copy of the flag and so knows its direction.
  for (bool up : {true, false}) {
    auto* t = new QToolButton(box);
    t->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    t->setObjectName(up ? QStringLiteral("up") : QStringLiteral("down"));
    t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A click on an arrow must not pull the focus away from the control that has it.
    t->setFocusPolicy(Qt::NoFocus);
    QObject::connect(t, &QToolButton::clicked, [backend, in, &model, up] {
      if (!backend->Syncing()) in->UpDownClick(model, up).IgnoreError();
    });
    lay->addWidget(t);
  }
  return box;
}

}  // namespace

// Makes the bare widget for the control's kind and wires its clicks; captions, pictures and values
// come later from ShowButtonView. A kind not handled here gives nullptr.
QWidget* CreateButtonView(QtBackend& b, Control& c, QWidget* parent) {
  switch (c.Kind()) {
    case ControlKind::kLabel: {
      auto* l = new QLabel(parent);
      // Plain text keeps a caption such as "<b>" from being read as markup.
      l->setTextFormat(Qt::PlainText);
      l->setWordWrap(true);
      return l;
    }
    case ControlKind::kCommandButton:
      // Mouse clicks are taken by the filter; this is the access key (Alt+letter).
      return ClickedToModel(b, c, new Button(parent), &QPushButton::clicked, false);
    case ControlKind::kCheckBox:
      return ClickedToModel(b, c, new QCheckBox(parent), &QCheckBox::clicked, true);
    case ControlKind::kOptionButton: {
      auto* r = new QRadioButton(parent);
      // With auto-exclusion on, Qt would also refuse to uncheck the checked button of a group, and
      // ShowButtonView could not clear it.
      r->setAutoExclusive(false);  // the model clears the others of the container
      return ClickedToModel(b, c, r, &QRadioButton::clicked, true);
    }
    case ControlKind::kFrame:
      return new QGroupBox(parent);
    case ControlKind::kPictureBox: {
      auto* l = new QLabel(parent);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      // Without tracking, Qt reports mouse moves only while a button is held down.
      l->setMouseTracking(true);
      return l;
    }
    case ControlKind::kImage: {
      auto* l = new QLabel(parent);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return l;
    }
    case ControlKind::kUpDown:
      return CreateUpDown(b, static_cast<forms::UpDown&>(c), parent);
    case ControlKind::kProgressBar: {
      auto* p = new QProgressBar(parent);
      // A fixed scale of thousandths; ShowButtonView converts the model's own range to it.
      p->setRange(0, 1000);
      p->setTextVisible(false);
      return p;
    }
    case ControlKind::kLine:
      return new LineWidget(static_cast<forms::Line&>(c), parent);
    default:
      return nullptr;
  }
}

// Copies the model's state into the widget. The casts rely on cv.widget being the one
// CreateButtonView made for the same kind; kinds with nothing to copy here fall through to
// default.
void ShowButtonView(QtBackend& b, Control& c, ControlView& cv) {
  QWidget* w = cv.widget;
  switch (c.Kind()) {
    case ControlKind::kLabel: {
      auto& m = static_cast<forms::Label&>(c);
      auto* l = static_cast<QLabel*>(w);
      l->setText(Lines(m.Caption()));
      l->setAlignment(AlignOf(m.Alignment()) | Qt::AlignTop);
      l->setFrameStyle(m.BorderStyle() == 1 ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
      break;
    }
    case ControlKind::kCommandButton: {
      auto& m = static_cast<forms::CommandButton&>(c);
      auto* button = static_cast<QPushButton*>(w);
      button->setText(Q(m.Caption()));
      QPixmap pic = b.Picture(m.Picture());
      // An empty icon replaces the old one when the picture is gone.
      button->setIcon(pic.isNull() ? QIcon() : QIcon(pic));
      // Without this the icon would be drawn at the style's default icon size, not at the
      // picture's own.
      if (!pic.isNull()) button->setIconSize(pic.size());
      button->setDefault(m.Default());
      break;
    }
    case ControlKind::kCheckBox: {
      auto& m = static_cast<forms::CheckBox&>(c);
      auto* box = static_cast<QCheckBox*>(w);
      // Setting the state below would otherwise emit the box's change signals as if something had
      // happened to it.
      QSignalBlocker block(box);
      box->setText(Q(m.Caption()));
      // The third state is on only while the model holds 2, so a user's click on a checked or
      // unchecked box cannot land on the partial state. Values other than 1 and 2 show as
      // unchecked.
      box->setTristate(m.Value() == 2);
      box->setCheckState(m.Value() == 1   ? Qt::Checked
                         : m.Value() == 2 ? Qt::PartiallyChecked
                                          : Qt::Unchecked);
      break;
    }
    case ControlKind::kOptionButton: {
      auto& m = static_cast<forms::OptionButton&>(c);
      auto* r = static_cast<QRadioButton*>(w);
      QSignalBlocker block(r);
      r->setText(Q(m.Caption()));
      r->setChecked(m.Value());
      break;
    }
    case ControlKind::kFrame:
      static_cast<QGroupBox*>(w)->setTitle(Q(static_cast<forms::Frame&>(c).Caption()));
      break;
    case ControlKind::kPictureBox: {
      auto& m = static_cast<forms::PictureBox&>(c);
      auto* l = static_cast<QLabel*>(w);
      l->setPixmap(b.Picture(m.Picture()));
      l->setFrameStyle(m.BorderStyle() == 1 ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
      break;
    }
    case ControlKind::kImage: {
      auto& m = static_cast<forms::Image&>(c);
      auto* l = static_cast<QLabel*>(w);
      l->setPixmap(b.Picture(m.Picture()));
      // When stretched, the picture is scaled to the label's size; otherwise it keeps its own size
      // at the top left.
      l->setScaledContents(m.Stretch());
      break;
    }
    case ControlKind::kProgressBar: {
      auto& m = static_cast<forms::ProgressBar&>(c);
      double span = m.Max() - m.Min();
      // With Min 10, Max 60 and Value 25 the span is 50 and the bar gets 15 * 1000 / 50 = 300. An
      // empty or reversed range shows 0 and avoids dividing by zero.
      static_cast<QProgressBar*>(w)->setValue(
          span <= 0 ? 0 : static_cast<int>((m.Value() - m.Min()) * 1000 / span));
      break;
    }
    default:
      break;
  }
}

}  // namespace forms_qt

// The error numbers of the exchange, as the language run time gave them for its links.
#ifndef PLATFORM_DDE_ERRORS_H_
#define PLATFORM_DDE_ERRORS_H_

namespace dde {

// No program answered the conversation for that application and topic.
inline constexpr int kErrNoAnswer = 282;
// The other program refused the command, the item or the value.
inline constexpr int kErrRefused = 285;
// No acknowledgement came within the time-out.
inline constexpr int kErrTimeout = 286;
// Something arrived that is not a message of the exchange.
inline constexpr int kErrWrongFormat = 290;
// The other program ended the conversation (or quit).
inline constexpr int kErrOtherQuit = 291;
// A link command without an open conversation.
inline constexpr int kErrNoChannel = 293;
// A link topic that is not "application|topic".
inline constexpr int kErrBadLinkTopic = 297;
// A link mode the end does not offer.
inline constexpr int kErrInvalidValue = 380;
// A second server for an application that already has one.
inline constexpr int kErrServerExists = 183;
// The socket of the application cannot be made (its path too long, the folder missing …).
inline constexpr int kErrSocket = 75;

}  // namespace dde

#endif  // PLATFORM_DDE_ERRORS_H_

// The runtime library's message texts. Those with %s or %d are Format patterns.
#pragma once

// Conversions
inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
// The quotes around %s make stray blanks in the rejected text visible, as in '1.5 '.
inline constexpr const char* SInvalidFloat = "'%s' is not a valid floating point value";
// Same wording as SInvalidFloat, so the message alone does not tell a currency conversion from a
// floating point one.
inline constexpr const char* SInvalidCurrency = "'%s' is not a valid floating point value";
inline constexpr const char* SInvalidDate = "'%s' is not a valid date";
inline constexpr const char* SInvalidTime = "'%s' is not a valid time";
inline constexpr const char* SInvalidDateTime = "'%s' is not a valid date and time";
inline constexpr const char* SInvalidBoolean = "'%s' is not a valid boolean value";
// Itself a Format pattern: it needs one string argument, and any % inside that argument is plain
// text by then.
inline constexpr const char* SInvalidFormat = "Format '%s' invalid or incompatible with argument";
inline constexpr const char* SArgumentMissing = "No argument for format '%s'";
// None of the variant messages from here to SVarNotArray has a placeholder, so they are passed
// without arguments and cannot say which value or index failed.
inline constexpr const char* SInvalidVarCast = "Invalid variant type conversion";
inline constexpr const char* SInvalidVarOp = "Invalid variant operation";
inline constexpr const char* SVarArrayBounds = "Variant or safe array index out of bounds";
inline constexpr const char* SVarArrayCreate = "Error creating variant or safe array";
inline constexpr const char* SVarNotArray = "Variant is not an array";
inline constexpr const char* SInvalidArgument = "Invalid argument";
inline constexpr const char* SDateEncodeError = "Invalid argument to date encode";
inline constexpr const char* STimeEncodeError = "Invalid argument to time encode";

// Run-time errors
inline constexpr const char* SOutOfMemory = "Out of memory";
inline constexpr const char* SDivByZero = "Division by zero";
inline constexpr const char* SIntOverflow = "Integer overflow";
inline constexpr const char* SRangeError = "Range check error";
inline constexpr const char* SInvalidCast = "Invalid class typecast";
inline constexpr const char* SInvalidPointer = "Invalid pointer operation";
inline constexpr const char* SAssertionFailed = "Assertion failed";
inline constexpr const char* SAbstractError = "Abstract Error";
inline constexpr const char* SOperationAborted = "Operation aborted";
// Takes the integer code first and the reason text second; swapping them would not match %d and
// %s. TFileStream::SetSize passes an errno value and its SysErrorMessage text, so code 22 gives
// "System Error.  Code: 22." with the reason on the next line.
inline constexpr const char* SOSError = "System Error.  Code: %d.\r\n%s";
// Has no room for a code or reason, unlike SOSError.
inline constexpr const char* SUnkOSError = "A call to an OS function failed";

// Lists
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
// Needs one integer argument, as do SListIndexError and SListCountError.
inline constexpr const char* SListCapacityError = "List capacity out of bounds (%d)";
inline constexpr const char* SListCountError = "List count out of bounds (%d)";
inline constexpr const char* SDuplicateString = "String list does not allow duplicates";
inline constexpr const char* SSortedListError = "Operation not allowed on sorted list";
inline constexpr const char* SDuplicateName = "A component named %s already exists";
inline constexpr const char* SInvalidName = "'%s' is not a valid component name";
// Also a Format pattern, though it uses %x: it needs an integer, printed in hexadecimal after
// "$0", so 16 shows as "($010)".
inline constexpr const char* SDuplicateItem = "List does not allow duplicates ($0%x)";

// Streams and files
inline constexpr const char* SReadError = "Stream read error";
// Used for a short transfer in TStream::WriteBuffer and for any write or resize of a
// TReadOnlyMemoryStream.
inline constexpr const char* SWriteError = "Stream write error";
// 无法打开文件“%s”。%s
inline constexpr const char* SFOpenError = "\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE\xA1\xB0%s\xA1\xB1\xA1\xA3%s";
// 无法创建文件“%s”。%s
inline constexpr const char* SFCreateError = "\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE\xA1\xB0%s\xA1\xB1\xA1\xA3%s";
inline constexpr const char* SFileNotFound = "File not found";
// The memory and string streams also raise this for a negative size, so it does not prove that
// memory ran out.
inline constexpr const char* SMemoryStreamError = "Out of memory while expanding memory stream";
// TResourceStream fills in the resource name only; the type that was searched is not reported.
inline constexpr const char* SResNotFound = "Resource %s not found";
inline constexpr const char* SInvalidImage = "Invalid stream format";
// 无法创建文件夹
inline constexpr const char* SCannotCreateDir = "\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE\xBC\xD0";

// Object model
inline constexpr const char* SAssignError = "Cannot assign a %s to a %s";
inline constexpr const char* SClassNotFound = "Class %s not found";
inline constexpr const char* SInvalidPropertyValue = "Invalid property value";
inline constexpr const char* SInvalidProperty = "Invalid property";
inline constexpr const char* SUnknownProperty = "Property %s does not exist";
// Takes four strings. The first three are joined without a gap, so a separator has to be an
// argument of its own: "Form1", "." and "Caption" give "Error reading Form1.Caption: " followed by
// the reason.
inline constexpr const char* SPropertyException = "Error reading %s%s%s: %s";
inline constexpr const char* SInvalidPropertyPath = "Invalid property path";
inline constexpr const char* SInvalidPropertyType = "Invalid property type: %s";
inline constexpr const char* SReadOnlyProperty = "Property is read-only";
// The two-argument form: what was being read, then the reason.
inline constexpr const char* SResolveError = "Error reading %s: %s";
inline constexpr const char* SParseError = "%s on line %d";
inline constexpr const char* SIdentifierExpected = "Identifier expected";
inline constexpr const char* SStringExpected = "String expected";
inline constexpr const char* SNumberExpected = "Number expected";
inline constexpr const char* SCharExpected = "''%s'' expected";
inline constexpr const char* SInvalidBinary = "Invalid binary value";
// 无法写入“%s”。
inline constexpr const char* SIniFileWriteError = "\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xA1\xB0%s\xA1\xB1\xA1\xA3";

// Controls and windows
inline constexpr const char* SInvalidOperation = "Invalid operation";
inline constexpr const char* SParentRequired = "Control '%s' has no parent window";
inline constexpr const char* SCannotFocus = "Cannot focus a disabled or invisible window";
inline constexpr const char* SOutOfResources = "Out of system resources";
inline constexpr const char* SMDIChildNotVisible = "Cannot hide an MDI Child Form";
inline constexpr const char* SVisibleChanged = "Cannot change Visible in OnShow or OnHide";
inline constexpr const char* SCannotShowModal = "Cannot make a visible window modal";

// Registry
inline constexpr const char* SRegCreateFailed = "Failed to create key %s";
inline constexpr const char* SRegSetDataFailed = "Failed to set data for '%s'";
// Means that the value is missing; a value that exists with another type is reported with
// SInvalidRegType, so the two cases stay distinguishable.
inline constexpr const char* SRegGetDataFailed = "Failed to get data for '%s'";
// Covers a stored type that differs from the one asked for and also a binary value larger than the
// caller's buffer.
inline constexpr const char* SInvalidRegType = "Invalid data type for '%s'";

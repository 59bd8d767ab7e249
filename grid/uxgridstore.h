// The settings store: objects that name their stored properties (and stored
// children) are written to and restored from an ini file or a stream.
//
// Layout: one section per object, named by the object's path from the stored
// root ("Grid1", "Grid1/Column2"); its keys are the property values as text,
// and a child's section also holds "ClassName" for creating it again. The
// root section carries "Store=Penvarro settings 1".
//
// Restoring treats the store as untrusted: it is read and checked completely
// before anything changes. Unknown sections and properties are ignored; a
// value that does not convert to the type of the property's current value,
// or that the object refuses (CheckStoredPropertyValue), raises
// EuxStoreError and leaves the objects as they were.
#pragma once
#include "platform/rtl/exceptions.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/object.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variants.h"

PV_DECLARE_EXCEPTION(EuxStoreError, Exception)

// An object with settings in the store.
class IuxStoredObject {
 public:
  virtual ~IuxStoredObject() = default;
  virtual AnsiString GetObjectName() = 0;
  // Adds the names of the stored properties; False: nothing to store.
  virtual bool GetStoredProperties(TStrings* AProperties) = 0;
  virtual void GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) = 0;
  virtual void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) = 0;
  // A property the object takes when restoring although it does not store it
  // now (one of a numbered series of which it holds fewer at present).
  virtual bool IsRestoredProperty(const AnsiString&) { return false; }
  // A property whose restored text the object reads itself (as text) when it
  // does not convert to the type of the current value: an older form of the
  // setting. CheckStoredPropertyValue still decides whether it is taken.
  virtual bool TakesStoredText(const AnsiString&) { return false; }
  // Raises EuxStoreError for a restored value the object cannot take.
  virtual void CheckStoredPropertyValue(const AnsiString&, const Variant&) {}
  // Around the setting of the restored values.
  virtual void BeforeRestoring() {}
  virtual void AfterRestoring() {}
};

// An object whose children have settings in the store too.
class IuxStoredParent {
 public:
  virtual ~IuxStoredParent() = default;
  // A new child for a stored one that is missing, or nil when none can be made.
  virtual TObject* CreateStoredObjectEx(const AnsiString& AObjectName, const AnsiString& AClassName) = 0;
  virtual void DeleteStoredObject(TObject* AObject) = 0;
  // The stored children as objects of Children (their names as the strings).
  virtual void GetStoredChildren(TStringList* AChildren) = 0;
};

// The marker of the root section.
extern const char* const uxStoreMarker;

// Writes Object's settings into Ini, replacing the sections of its path.
void uxStoreToIni(TObject* Object, TCustomIniFile* Ini);
void uxRestoreFromIni(TObject* Object, TCustomIniFile* Ini);
// The same through a file (replaced atomically) or a stream (ini text from
// the stream's position; restoring reads to its end).
void uxStoreToIniFile(TObject* Object, const AnsiString& FileName);
void uxRestoreFromIniFile(TObject* Object, const AnsiString& FileName);
void uxStoreToStream(TObject* Object, TStream* Stream);
void uxRestoreFromStream(TObject* Object, TStream* Stream);

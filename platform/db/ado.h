// Connections, tables and queries in the style of the platform's data-access
// components, stored in SQLite files. The provider named in the connection
// string opens the file at "Data Source"; a missing file is never created.
#pragma once
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>
#include "platform/db/db.h"
#include "platform/db/rowcodec.h"
#include "platform/db/schema.h"
#include "platform/rtl/stringlist.h"

namespace pvsql { class Db; }


// Splits a connection string into its key=value pairs (keys trimmed, values
// unquoted). Raises EDatabaseError for a malformed string.
std::vector<std::pair<AnsiString, AnsiString>> ParseConnectionString(const AnsiString& ConnectionString);
// The value of Key (ignoring case); empty when absent.
AnsiString ConnectionStringValue(const AnsiString& ConnectionString, const AnsiString& Key);

class TADOConnection : public TComponent {
  PV_CLASS(TADOConnection, TComponent)
 public:
  explicit TADOConnection(TComponent* AOwner);
  ~TADOConnection() override;

  const AnsiString& ConnectionString() const { return FConnectionString; }
  // Changing it on an open connection closes the connection first.
  void SetConnectionString(const AnsiString& Value);
  bool Connected() const { return FDb != nullptr; }
  // Connected to a file that can be read but not changed.
  bool ReadOnly() const;
  // The file named by Data Source is no longer the one connected to: another
  // program moved or removed it, or put another file in its place. Nothing
  // is written then (a write raises EDatabaseError saying so).
  bool FileReplaced() const;
  // The file connected to has its write permissions still (none were taken
  // away since it was opened): a write to one that lost them raises
  // EDatabaseError saying it is read-only.
  bool FileWritable() const;
  // The file connected to was overwritten in place by another file's content
  // (a copy over it): the connection reads that content now. When the file
  // is replaced otherwise (moved away, removed, renamed over), the connection
  // still reads the file connected to.
  bool FileOverwritten() const;
  // Writes the file as the connection reads it into the new file FileName
  // (which must not exist) and goes on with that file: the open data sets
  // stay as they are and write there from now on. For a file moved away or
  // removed while connected, this keeps what was written to it.
  void SaveCopyAs(const AnsiString& FileName);
  // For files of this program only: the file is marked at the first write so
  // that a copy of another file over it is noticed (FileOverwritten). Files of
  // other programs keep their headers as they are; a move or a rename over
  // them is noticed all the same.
  void SetMarksItsFile(bool Value);
  // For files one program at a time may change (a story being written): the
  // file is claimed for this process while connected, and a connection of
  // another process that claims it too while it is held connects for
  // reading only (ReadOnly, HeldElsewhere). Connections of one process share
  // the claim. Set before connecting.
  void SetClaimsItsFile(bool Value) { FClaimsItsFile = Value; }
  // Connected for reading only because another process holds the file.
  bool HeldElsewhere() const { return FDb && FHeldElsewhere; }
  // A number that changes whenever another connection (of this program or of
  // another) has written to the file; 0 when not connected. A window compares
  // it to know that what it shows is no longer what the file holds.
  Int64 ChangeStamp();
  void SetConnected(bool Value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }
  AnsiString Provider() const;
  void SetProvider(const AnsiString& Value);
  // The file named by "Data Source".
  AnsiString DataSource() const { return ConnectionStringValue(FConnectionString, "Data Source"); }

  bool LoginPrompt = true;
  bool KeepConnection = true;
  TConnectMode Mode = cmUnknown;
  TCursorLocation CursorLocation = clUseClient;
  int ConnectionTimeout = 15;
  int CommandTimeout = 30;

  TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

  int DataSetCount() const { return static_cast<int>(FDataSets.size()); }
  TDataSet* DataSets(int Index) const { return FDataSets.at(Index); }
  // One transaction of the file around many writes: what the data sets post
  // until CommitTrans goes into the file at once, each post still undone alone
  // when it fails. RollbackTrans undoes what was written since BeginTrans (the
  // data sets are not told: refresh them). Returns the nesting level, 1.
  int BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const;
  // Runs a schema statement (see ExecSchemaStatement); returns the rows affected.
  int Execute(const AnsiString& CommandText);
  // Fills List with the names of the file's tables in name order (connects
  // first when needed); SystemTables adds the store's own tables.
  void GetTableNames(TStrings* List, bool SystemTables = false);
  // The open file (connects first when needed).
  pvsql::Db& Database();

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 private:
  friend class TCustomADODataSet;
  void RegisterClient(TDataSet* DataSet);
  void UnRegisterClient(TDataSet* DataSet);
  AnsiString FConnectionString;
  std::unique_ptr<pvsql::Db> FDb;
  bool FMarksItsFile = false;
  bool FClaimsItsFile = false;
  bool FHeldElsewhere = false;
  // The claim this connection holds on its file (see ClaimFile), or -1.
  int FClaim = -1;
  // Opens the file named Path, claimed first when the connection claims its file.
  void ConnectTo(const std::string& Path);
  void ReleaseClaim();
  std::vector<TDataSet*> FDataSets;
  bool FStreamedConnected = false;
};

// A parameter of a query, written into its text as a literal when the query runs.
class TParameter : public TObject {
  PV_CLASS(TParameter, TObject)
 public:
  AnsiString Name;
  Variant Value;
};

class TParameters : public TObject {
  PV_CLASS(TParameters, TObject)
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TParameter* Items(int Index) const { return FItems.at(Index).get(); }
  TParameter* operator[](int Index) const { return Items(Index); }
  TParameter* FindParam(const AnsiString& Name) const;
  // Raises EDatabaseError "Parameter '%s' not found".
  TParameter* ParamByName(const AnsiString& Name) const;
  TParameter* AddParameter(const AnsiString& Name);
  void Clear() { FItems.clear(); }
  // Makes the list hold the ":name" parameters of Text, keeping the values of those already present.
  void ParseSQL(const AnsiString& Text);

 private:
  std::vector<std::unique_ptr<TParameter>> FItems;
};

class TCustomADODataSet : public TDataSet {
  PV_CLASS(TCustomADODataSet, TDataSet)
 public:
  explicit TCustomADODataSet(TComponent* AOwner);
  ~TCustomADODataSet() override;

  TADOConnection* Connection() const { return FConnection; }
  void SetConnection(TADOConnection* Value);
  // A connection string of the dataset's own (used when Connection is not set).
  AnsiString ConnectionString() const;
  void SetConnectionString(const AnsiString& Value);

  TCursorLocation CursorLocation = clUseClient;
  TCursorType CursorType = ctKeyset;
  TADOLockType LockType = ltOptimistic;

  // The order of the records, as "a, b DESC" (each field name followed by
  // ASC or DESC, ASC when neither), or empty. Before IndexFieldNames and a
  // query's ORDER BY. Set while open, the records are put in the new order at
  // once; a field name the data set does not have raises and changes nothing.
  const AnsiString& Sort() const { return FSort; }
  void SetSort(const AnsiString& Value);
  // The fields the records are ordered by, ascending, as "a;b", or empty; the
  // order when Sort is empty. Set as Sort is.
  const AnsiString& IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(const AnsiString& Value);

  // Commits what is still pending (an edit in progress) and tells the links
  // that the records were written back.
  void UpdateBatch(TAffectRecords AffectRecords = arAll);
  void CancelBatch(TAffectRecords AffectRecords = arAll);

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ReleaseRows() override;

 protected:
  // What to read: the table and the columns (empty = all), and a row condition.
  virtual pvdb::SelectStatement Source() const = 0;
  void InternalOpen() override;
  void InternalClose() override;
  Row InternalPost(const Row* Original, const std::vector<pvdb::Cell>& Values) override;
  void InternalDelete(const Row& R) override;
  void InternalRefresh() override;
  void InternalReadColumns(const std::vector<int>& Cols) override;
  std::string InternalReadRowColumns(const Row& R, const std::vector<int>& Cols) override;
  bool CanReadRowsBack() const override;
  void InternalReadRowsBack(const std::vector<std::size_t>& Rows) override;
  // Nothing is edited on a file that cannot keep it.
  bool ProviderCanModify() const override;
  TADOConnection* ActiveConnection();
  pvsql::Db& Db();

 private:
  friend class TADOConnection;
  // Before this program writes to File, the data sets on it that left
  // columns or rows unread read them, so that their snapshot stays as it was
  // read.
  static void ReadSnapshotsBeforeWrite(const pvsql::Db& File, const TCustomADODataSet* Writer);
  // Whether columns or the rows themselves are still to be read from the file.
  bool LeftUnread() const { return HasUnreadColumns() || RowsDeferred() || RowsReleased(); }
  // Reads every row with the columns RowColumns gives, then Extra.
  void ReadRows(const std::vector<int>& Extra);
  // "SELECT rowid, ..." of the columns Cols (the text up to FROM), and the
  // statement column of each (-1 for the row key, packed from the identity).
  std::string SelectRowColumns(const std::vector<int>& Cols, std::vector<int>& StCol) const;
  // Packs the statement's row Id into Packer, its columns Cols read from the
  // statement columns StCol; NoteWidths widens the columns as they are read.
  void PackRow(pvdb::RowPacker& Packer, const pvsql::Stmt& St, const std::vector<int>& Cols,
               const std::vector<int>& StCol, Int64 Id, bool NoteWidths);
  Row ReadRow(Int64 Id);
  // Whether a trigger fires on writes to the table.
  bool HasTrigger();
  // Whether a write to the table may change rows other than the one written
  // (a trigger, or a unique column that replaces the row holding a value).
  bool WriteMayChangeOtherRows();
  // " AND col IS ?n ..." for the columns Cols, parameters from FirstParam,
  // compared exactly; BindAsRead binds the values row R showed (ShownCell),
  // in the file's form (Scratch keeps converted texts until the statement
  // ends).
  std::string AsReadCondition(const std::vector<int>& Cols, int FirstParam) const;
  void BindAsRead(pvsql::Stmt& St, const Row& R, const std::vector<int>& Cols, int FirstParam,
                  std::vector<std::string>& Scratch) const;
  // Whether the file still holds row R with the values of Cols as the data
  // set showed them, compared byte for byte.
  bool FileRowAsRead(const Row& R, const std::vector<int>& Cols);
  // The value column Col of row R showed, as the file gave it (Scratch may
  // hold its bytes); a cell the file no longer held when read as null.
  // False when the data set has not read it for R.
  bool ShownFileValue(const Row& R, int Col, pvsql::Stmt::Value& Out, std::string& Scratch) const;
  // The columns whose values the data set read for row R (the row key,
  // which is the row's identity, aside).
  std::vector<int> ColumnsShown(const Row& R) const;
  // The columns a post of the columns Written of row R (a delete: none) is
  // guarded on: every column read, but those that the program's own posts
  // through its other data sets changed since, which are checked here to
  // hold what those posts wrote; SRowChanged when such a column holds
  // anything else.
  std::vector<int> GuardColumns(const Row& R, const std::vector<int>& Written);
  // Another open data set of the program shows this one's table.
  bool TableOpenElsewhere() const;
  // Some column of the table was never read for row R.
  bool HasColumnsNeverRead(const Row& R) const;
  // The program's other data sets on this connection, of other tables, that
  // hold what the file held at Version: a write here leaves them so.
  std::vector<TCustomADODataSet*> OthersHeldAsFileAt(std::uint64_t Version) const;
  // Called as values are read from the file into the data set (see
  // FHeldAsFileAt).
  void ReadingValues();
  // Whether the table's keys are never given again (AUTOINCREMENT).
  bool KeysNeverGivenAgain();
  // Notes the post that turned row Before into row After in the columns
  // Written, for the program's other data sets on the row.
  void NoteOwnWrites(const Row& Before, const Row& After, const std::vector<int>& Written) const;
  // Runs Guarded, a write of row R conditioned on Cols holding what was read.
  // When it writes nothing: raises SRowChanged if the row changed or is gone;
  // else runs Unguarded (the same write by row alone), and raises NotTaken
  // (UTF-8) when the file took nothing of that either.
  void RunAsRead(pvsql::Stmt& Guarded, const Row& R, const std::vector<int>& Cols,
                 const std::function<int()>& Unguarded, const char* NotTaken);
  // Whether the file holds the values written into the columns Cols of a row
  // exactly as they were bound (Bytes: the UTF-8 of a text).
  bool KeepsWrittenValues(const std::vector<int>& Cols, const std::vector<pvdb::Cell>& Written,
                          const std::vector<std::string>& Bytes);
  // The row Original with the values Written into its columns Cols, as the
  // file gives it back (Bytes: the UTF-8 of a text, the bytes of a blob; the
  // long ones are taken over), and its other columns read afresh: those
  // whose values differ from Original's are added to Moved.
  Row RowAsWritten(const Row& Original, const std::vector<int>& Cols, const std::vector<pvdb::Cell>& Written,
                   std::vector<std::string>& Bytes, std::vector<int>& Moved);
  // Reads the row Id, or the first row in key order when Id is null: its
  // identity into Out and the columns the rows hold, packed into Data with
  // their size in front (Out then refers to Data). False when there is no
  // such row.
  bool ReadOneRow(const Int64* Id, Row& Out, std::string& Data);
  // Widens column Col when the value just packed from column StCol of St is
  // an integer no 32-bit column keeps.
  void NoteWidth(pvdb::PackTag Tag, const pvsql::Stmt& St, int StCol, int Col);
  // Widens column Col when it holds Value, an integer no 32-bit column keeps.
  void NoteWidth(int Col, Int64 Value);
  // Whether the table holds more rows than are read at once when it opens.
  bool HasManyRows();

  // The record order Sort, IndexFieldNames and ORDER BY give, by field
  // definition; raises naming a field the data set does not have.
  std::vector<OrderKey> OrderOf(const AnsiString& SortText, const AnsiString& IndexNames) const;
  // What the open data set's record order comes from: its ORDER BY.
  std::vector<pvdb::OrderItem> FOrderBy;
  AnsiString FSort, FIndexFieldNames;
  TADOConnection* FConnection = nullptr;
  std::unique_ptr<TADOConnection> FOwnConnection;
  TADOConnection* FOpenedOn = nullptr;
  AnsiString FTable;                    // the table read, as opened
  std::vector<pvdb::ColumnDef> FColumns;  // columns read, in field-definition order
  std::vector<pvdb::ColumnDef> FAllColumns;  // every column of the table (for the row condition)
  AnsiString FWhere;
  // The file's content version (pvsql::Db::ContentVersion) from before the
  // first of the values held was read (or from their refresh), while the
  // file has not changed since but by this data set's own writes, or the
  // writes of the program's data sets on this connection to other tables:
  // while it still stands at that version, every value held is what the file
  // holds, and the columns not read hold what they held then. 0: not known
  // so (also once values were read inside a transaction, which may take them
  // back).
  std::uint64_t FHeldAsFileAt = 0;
  // Released rows the file held otherwise than read when they were read
  // back (another program changed them): a post or a delete of them is
  // refused, until the rows are read again.
  std::unordered_set<Int64> FNotAsRead;
};

class TADOTable : public TCustomADODataSet {
  PV_CLASS(TADOTable, TCustomADODataSet)
 public:
  explicit TADOTable(TComponent* AOwner) : TCustomADODataSet(AOwner) {}
  const AnsiString& TableName() const { return FTableName; }
  // Only while closed.
  void SetTableName(const AnsiString& Value);
  bool TableDirect = false;

 protected:
  pvdb::SelectStatement Source() const override;

 private:
  AnsiString FTableName;
};

class TADOQuery : public TCustomADODataSet {
  PV_CLASS(TADOQuery, TCustomADODataSet)
 public:
  explicit TADOQuery(TComponent* AOwner);
  ~TADOQuery() override;
  TStringList* SQL() const { return FSQL.get(); }
  TParameters* Parameters();
  // Runs the statement; returns the rows affected.
  int ExecSQL();
  int RowsAffected() const { return FRowsAffected; }

 protected:
  pvdb::SelectStatement Source() const override;

 private:
  AnsiString StatementText() const;
  std::unique_ptr<TStringList> FSQL;
  std::unique_ptr<TParameters> FParameters;
  int FRowsAffected = 0;
};

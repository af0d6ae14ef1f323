// The product's control model: the table of details indexed by detail code
// (presence, names, designations, files, materials, the detail objects), the
// title-block signatures, the drawing and building of every present detail,
// and the project marking's stream form. The modeler layer reads it, so it
// lives here; the product installs its own control model, derived from
// TControlModel, at start-up (SetControlModel); until then a default one with
// a small empty table answers.
#pragma once

#include <map>
#include <vector>

#include "Service/Core/BaseDetail.h"
#include "Service/Core/DString.h"
#include "Service/Core/Types.h"

class TDetail;
class TKmfData;
class TModeler3D;
class TRegistrator;

/// The title block of the current sheet as a modeler fills it: a cell is
/// selected by its standard column number, then written line by line.
class TTitleBlock
{
public:
  virtual ~TTitleBlock() = default;
  virtual void drColumnShtamp(Integer N) = 0;
  virtual void drStringObj(const Str& S) = 0;
};

/// The title-block signatures of the project.
class TStampParam
{
public:
  virtual ~TStampParam() = default;
  /// Writes each non-empty signature into its cell of the title block that
  /// the host-API modeler registered (SetTitleBlock): sPlant into 32, sDesign
  /// 110, sChecked 111, sTechChecked 112, sNormoChecked 114, sHasRatified 115.
  /// Nothing while none is registered.
  virtual void dr2D() const;
  /// Registers the title block dr2D writes into (null: none); returns the previous one.
  static TTitleBlock* SetTitleBlock(TTitleBlock* Block);
  /// The six signatures, sPlant first.
  virtual void toStream(TKmfData& stream) const;
  virtual void fromStream(TKmfData& stream);

  Str sPlant;        ///< the enterprise
  Str sDesign;       ///< designer
  Str sChecked;      ///< checker
  Str sTechChecked;  ///< technology controller
  Str sNormoChecked; ///< standards controller
  Str sHasRatified;  ///< approver
};

/// The product's table of details, indexed by detail code.
class TControlModel
{
public:
  /// One detail of the table.
  struct dcDetail {
    Integer Number = 0;    ///< 0: absent; positive: present, and the number in its file names
    Str Name;              ///< name (translated when used)
    Integer Material = 0;  ///< row of the material table
    Real Shoroh = 0;       ///< surface roughness
    Real Scale2 = 1;       ///< drawing scale
    TDetail* PD = nullptr; ///< the detail object (not owned)
    TBaseDetail DC;        ///< standard-part code

    /// Exchanges every field with E.
    void Swap(dcDetail& E);
  };

  /// What the host-API modeler provides to SetCurrent once it is bound:
  /// the mass of a model file, the name and the density (kg/m3) of a
  /// material row, and the left-upper corner of the drawing area of a sheet
  /// format. A service not set gives 0, an empty name and the corner (0, 0).
  struct TServices {
    Real (*MassOfFile)(const Str& FileName) = nullptr;
    Str (*MaterialName)(Integer Row) = nullptr;
    Real (*MaterialDensity)(Integer Row) = nullptr;
    void (*LeafLeftUp)(Integer Format, Integer Orientation, Real& Left, Real& Top) = nullptr;
  };
  static TServices Services;

  TControlModel(const Str& iStateName, const Str& iHelpName);
  TControlModel(const TControlModel&) = delete;
  TControlModel& operator=(const TControlModel&) = delete;
  virtual ~TControlModel() = default;

  /// Draws every present detail that has a detail object, from the last
  /// index down to 1 (the product, index 0, is not drawn here), after
  /// clearing the modeler's sizes-only flag. A detail that throws is skipped.
  virtual void Make2D(TModeler3D& M);
  /// Builds (dr3D (10)) every present detail that has a detail object, from
  /// min(fromDetail, CountDetail - 1) down to 1, one after another; a detail
  /// that throws is skipped. M and NeedPhantom are for the products that
  /// build in parallel.
  virtual void Make3D(TModeler3D& M, Integer fromDetail, Boolean NeedPhantom);
  /// Announces the product's parameters; nothing here.
  virtual void Announcement(TRegistrator& R) {}
  /// The text of the product's (code 0) title-block material cell: what the
  /// product is made for; empty here (the cell then takes the material row
  /// of code 0 as a detail's does). Its sheets only: the product's body
  /// keeps its material row.
  virtual Str ProductMaterial() const { return Str(); }

  /// Attaches the table (not owned) and puts every entry at the index of the
  /// code its Number names; then every detail is absent.
  void SetDetails(dcDetail* iDataDetail, Integer iCountDetail);
  /// Sets a detail's number; 0 removes the detail.
  void SetExistDet(Integer Detail, Integer N);
  /// True for code 0 (the product itself) and for a detail whose number is
  /// above 0; false for a code outside the table.
  Boolean ExistDetail(Integer Detail) const;
  Boolean ExistDet(Integer Detail) const { return ExistDetail(Detail); }
  /// The detail's number; 0 for a code outside the table.
  Integer NumberDet(Integer Detail) const;
  /// The position of the detail's row Suffics in the specification and its
  /// callouts: the detail's number here.
  virtual Integer PositionDet(Integer Detail, Integer Suffics) const { return NumberDet(Detail); }
  /// Row of the detail's material in the material table; 0 outside the table.
  Integer MaterialDet(Integer Detail) const;
  /// Sets the detail's standard-part code; nothing outside the table.
  void SetCodeDet(Integer Detail, const TBaseDetail& Code);
  void SetCodeDet(Integer Detail, Integer ID, Integer Index, Integer Index2);
  /// The detail's standard-part code; outside the table an empty code.
  const TBaseDetail& GetCodeDet(Integer Detail) const;
  /// Index of the first entry whose number is NumberDet; -1 when none.
  Integer DetailByNumber(Integer NumberDet) const;
  /// The translated name, then " " and the suffix when it is not 0; empty
  /// for a code outside the table.
  virtual Str NameDet(Integer Detail, Integer Suffics) const;
  /// The designation: the translated project marking, "-", the detail's
  /// number and, with a suffix, "-" and the suffix (nothing of this without
  /// a marking); then, for a standard part while the catalogue is loaded,
  /// " ( ", its catalogue designation and " ) ".
  virtual Str MarkingDet(Integer Detail, Integer Suffics) const;
  /// The catalogue designation of the detail's standard-part code while the
  /// catalogue is loaded; empty otherwise and for a code outside the table.
  virtual Str NoteDet(Integer Detail) const;
  /// Section of the specification the detail goes into; 0 here.
  virtual Integer TypeDet(Integer Detail, Integer Suffics) const;
  /// File name without extension: prFileName, the number and "-" suffix.
  Str sfDetail(Integer Detail, Integer Suffics) const;
  /// sfDetail with ".a3d" for the product (code 0) and ".m3d" for a detail.
  Str sfDetail3D(Integer Detail, Integer Suffics) const;
  /// sfDetail with ".cdw".
  Str sfDetail2D(Integer Detail, Integer Suffics) const;
  /// Makes the detail the modeler's current one (its DI); false, with
  /// nothing set, for an absent detail. Its mass is that of its own model
  /// file; without one, the volume of the body its 3D build saved times the
  /// density of its material.
  Boolean SetCurrent(TModeler3D& M, Integer Detail, Integer subDetail);
  /// Keeps the volume (mm3) of the body a 3D build saved for the detail and
  /// suffix, replacing an earlier one (any thread).
  static void BodySaved(Integer Detail, Integer Suffics, Real Volume);
  /// Every volume recorded so far, by whole detail code (a worker process
  /// hands the ones its jobs recorded to its parent, which records them).
  static std::map<Integer, Real> SavedVolumeList();
  /// The volume kept for the detail and suffix; 0 when none was.
  static Real SavedVolume(Integer Detail, Integer Suffics);

  /// NameMarking, then the signatures.
  void Write(TKmfData& stream) const;
  /// Reads what Write wrote; a stream older than version 33 holds only the
  /// signatures, and NameMarking is kept. A damaged stream changes nothing
  /// and shows the stream reading message.
  void Read(TKmfData& stream);
  /// Write into a new memory stream (header 0x017EDEDD, version 97), as bytes.
  void to(std::vector<Byte>& Result) const;
  /// Read from bytes made by to; the version comes from their header.
  void from(const std::vector<Byte>& Data);

  dcDetail* DataDetail = nullptr;
  Integer CountDetail = 0;
  const Str StateName;
  const Str HelpName;
  Str ExecutePath, HelpFile, StatePath, StatePathName;
  Str Path;         ///< project folder
  Str NameMarking;  ///< project marking, the prefix of every designation
  Str prFileName;   ///< file-name prefix of the details' files
  Str D99;
  TStampParam SP;   ///< title-block signatures

private:
  /// The entry of a code inside the table, else null.
  dcDetail* Entry(Integer Detail) const
  {
    return DataDetail && Detail >= 0 && Detail < CountDetail ? &DataDetail[Detail] : nullptr;
  }
};

/// The control model in use: the one installed with SetControlModel, else a
/// default one with a small empty table (made on first use).
TControlModel& GetControlModel();
/// Installs the product's control model (not owned); null restores the default.
void SetControlModel(TControlModel* Model);
#define ControlModel (GetControlModel())

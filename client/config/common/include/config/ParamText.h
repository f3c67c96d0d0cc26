#pragma once

// The device parameter texts of the type-16 plug-in's pages: the request texts sent exactly as written, and the
// GET and SET exchanges every page follows (the reply's readers are in ParamReply.h).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "config/Mdvr.h"
#include "config/ParamReply.h"

namespace config {

// Fixed GET requests; the *Format texts take their values in the order of their placeholders (%d, %s).
inline constexpr char kInitParamGet[] =
    "<Parameter><GET_INITPARAM Action=\"get\"  ChannelCount=\"?\" Standard=\"?\"  ></Parameter>";
inline constexpr char kSystemGet[] =
    "<Parameter><SYSTEMPARAM_GET Action=\"get\" Standard=\"?\" CoverDevice=\"?\" PowerOffDelay=\"?\" \t\tChannel=\"?\" "
    "Language=\"?\" HardDisk=\"?\"  PreviewDelay=\"?\" BootWay=\"?\" GpsInterval=\"?\" ></Parameter>";
inline constexpr char kVehicleGet[] =
    "<Parameter><VEHICLEINFO_GET Action=\"get\" VehicleIDNO=\"?\" VehicleName=\"?\" VehicleNumber=\"?\" "
    "LineNumber=\"?\" ProducNumber=\"?\"  ></Parameter> ";
inline constexpr char kNetworkGet[] =
    "<Parameter><NETWORK_GET Action=\"get\" qz_Domain=\"?\" qz_Center=\"?\" qz_CtrlPort=\"?\" \t\tqz_DataPort=\"?\" "
    "qz_DynamicStream=\"?\" qz_Picture=\"?\" wvq_Domain=\"?\" wvq_Center=\"?\" wvq_CtrlPort=\"?\" \t\tdq_Domain=\"?\" "
    "dq_Center=\"?\" dq_OrderPort=\"?\" ></Parameter>";
inline constexpr char kWifiGet[] =
    "<Parameter><WIFI_GET Action=\"get\" Enable=\"?\" Ip=\"?\" Mask=\"?\" Gateway=\"?\" Essid=\"?\" IpType=\"?\" "
    "\t\t\t\t  PassType=\"?\" Password=\"?\" Authentication=\"?\" Encryption=\"?\" ></Parameter>";
inline constexpr char kNet3G4GGet[] =
    "<Parameter><NET3G4G_GET Action=\"get\" NetType=\"?\" Username=\"?\" Password =\"?\" CenterPhone=\"?\" "
    "\t\t\t\t\tAccessPoint=\"?\" ></Parameter>";
inline constexpr char kTimeoutGet[] = "<Parameter><TIMEOUT_GET Action=\"get\" Enable=\"?\" TimeOut=\"?\" ></Parameter>";
inline constexpr char kVideoGetFormat[] =
    "<Parameter><VIDEO_GET Action=\"get\" Channel=\"%d\" StreamType=\"?\" Resolution=\"?\"\t\t\t\tCodeStream=\"%d\" "
    "CodeRateType=\"?\" CodeRate=\"?\" VideoFrame=\"?\" ></Parameter>";
inline constexpr char kAlarmGetFormat[] =
    "<Parameter><ALARM_GET Action=\"get\" Channel=\"%d\" LevelType=\"?\" Show=\"?\" Event=\"?\" \t\t\t\tBuzzer=\"?\" "
    "AlarmOutput=\"?\" AlarmOutputType=\"?\" ParkOverTimeEnable=\"?\"  ParkOverTime=\"?\" "
    "DelayTime=\"?\"\t\t\t\tChangeVideo=\"?\" RecordChn=\"?\" ></Parameter>";
inline constexpr char kNet3G4GOtherGetFormat[] =
    "<Parameter><NET3G4G_OTHER_GET Action=\"get\" Other = \"%d\"  NetType=\"?\" Username=\"?\" Password =\"?\" "
    "\t\t\t\t   CenterPhone=\"?\" AccessPoint=\"?\" ></Parameter>";
inline constexpr char kSystemSetFormat[] =
    "<Parameter><SYSTEMPARAM_SET Action=\"set\" Standard=\"%d\" CoverDevice=\"%d\" PowerOffDelay=\"%s\" Channel=\"%d\" "
    "\t\t\t\t  Language=\"%d\" HardDisk=\"%s\" PreviewDelay=\"%s\"  BootWay=\"%d\" GpsInterval=\"%s\" ></Parameter>";
inline constexpr char kVehicleSetFormat[] =
    "<Parameter><VEHICLEINFO_SET Action=\"set\" VehicleIDNO=\"%s\" VehicleName=\"%s\" VehicleNumber=\"%s\" "
    "LineNumber=\"%s\" ProducNumber=\"%s\"  ></Parameter>";
inline constexpr char kVideoSetFormat[] =
    "<Parameter><VIDEO_SET Action=\"set\" Channel=\"%d\" StreamType=\"%d\" Resolution=\"%d\" \t\t\t\t  "
    "CodeStream=\"%d\" CodeRateType=\"%d\" CodeRate=\"%d\" VideoFrame=\"%d\" ></Parameter>";
inline constexpr char kNetworkSetFormat[] =
    "<Parameter><NETWORK_SET Action=\"set\" qz_Domain=\"%d\" qz_Center=\"%s\" qz_CtrlPort=\"%s\" "
    "\t\tqz_DataPort=\"%s\" qz_DynamicStream=\"%d\" qz_Picture=\"%d\" wvq_Domain=\"%d\" wvq_Center=\"%s\"  "
    "\t\twvq_CtrlPort=\"%s\" dq_Domain=\"%d\" dq_Center=\"%s\" dq_OrderPort=\"%s\" ></Parameter>";
inline constexpr char kWifiSetFormat[] =
    "<Parameter><WIFI_SET Action=\"set\" Enable=\"%d\" Ip=\"%s\" Mask=\"%s\" Gateway=\"%s\" \t\t\t\t\tEssid=\"%s\" "
    "IpType=\"%d\" PassType=\"%d\" Password=\"%s\" Authentication=\"%d\" Encryption=\"%d\" ></Parameter>";
inline constexpr char kNet3G4GSetFormat[] =
    "<Parameter><NET3G4G_SET Action=\"set\" NetType=\"%d\" Username=\"%s\" Password =\"%s\" CenterPhone=\"%s\" "
    "AccessPoint=\"%s\" ></Parameter>";
inline constexpr char kAlarmSetFormat[] =
    "<Parameter><ALARM_SET Action=\"set\" Channel=\"%d\" LevelType=\"%d\" Show=\"%s\" \t\tEvent=\"%s\" Buzzer=\"%d\" "
    "AlarmOutput=\"%d\" AlarmOutputType=\"%d\" DelayTime=\"%d\" \t\tChangeVideo=\"%d\" RecordChn=\"%d\" ></Parameter>";
inline constexpr char kTimeoutSetFormat[] =
    "<Parameter><TIMEOUT_SET Action=\"set\" Enable=\"%d\" TimeOut=\"%s\" ></Parameter>";

// Message ids of the exchanges.
constexpr uint32_t kMsgSetRefused = 14001;     // a SET request cannot be built from the page's values
constexpr uint32_t kMsgSetNotTaken = 12051;    // the device answered a SET without a non-zero Result
constexpr uint32_t kMsgGetIncomplete = 12049;  // a GET answer lacked an attribute the page needs
// Tip types: 0 informs with one button, 1 asks with OK and Cancel.
constexpr int kTipInform = 0;
constexpr int kTipAsk = 1;

// The format with each %d or %s replaced by the next value, as 8-bit text in the thread code page; nothing
// when it would not fit the request's 1024 bytes (the request is refused, never cut).
std::optional<QByteArray> FormatRequest(const char* format, const QStringList& values);
// A text field's value can go into a request: no '"', '<' or '>' (devices decode no entities, and a quote
// would add attributes).
bool IsPlainTextValue(const QString& value);
// The request record of an 8-bit text of at most 1024 bytes (the rest zero).
ParamBuf RequestOf(const QByteArray& text);

// The plug-in's message tips by text id; tests install their own. Returns the tip's ending code.
using MsgTipHandler = std::function<int(uint32_t textId, int type)>;
void SetMsgTipHandler(MsgTipHandler handler);
int ShowMsgTipById(uint32_t textId, int type);
// A tip of a composed text; tests install their own handler. Without one, the plug-in's own box (show) when
// given, else the plug-ins' common tip.
using MsgTipTextHandler = std::function<int(const QString& text, int type)>;
void SetMsgTipTextHandler(MsgTipTextHandler handler);
int ShowMsgTipText(const QString& text, int type, const MsgTipTextHandler& show = {});

// The GET exchange: sends request through the parameter callback (type 0); a failed callback ends it quietly
// (the host has told the operator). Otherwise parse reads the reply; when it fails, tip 12049 (unless quiet).
// True when parsed.
bool RunGet(const QByteArray& request, const std::function<bool(const QByteArray& reply)>& parse, bool quiet = false);
// The SET exchange after the page's checks: true when the device answered with a non-zero Result; else tip
// 12051 (unless quiet). A failed callback ends it quietly.
bool RunSet(const QByteArray& request, bool quiet = false);

}  // namespace config

#pragma once

// The texts that the parameter windows share.
constexpr int kTextParamConfTitle = 60014;
constexpr int kTextParamConfConfigure = 60007;
constexpr int kTextParamConfRunning = 60012;
constexpr int kTextParamConfClose = 10003;
constexpr int kTextParamConfUploaded = 60005;
constexpr int kTextParamConfApplied = 60008;
constexpr int kTextParamConfUploadStopped = 60011;
constexpr int kTextParamConfAskUpload = 60017;
constexpr int kTextParamConfAskApply = 60018;
constexpr int kTextParamFailed = 10525;
constexpr int kTextParamServerFileMissing = 63012;
// The transfer result that says the server has no such parameter file.
constexpr int kParamResultNoFile = 36;

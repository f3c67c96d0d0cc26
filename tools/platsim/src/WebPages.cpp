#include "WebPages.h"

namespace platsim {

namespace {

bool IsChinese(const std::string& query) {
    return query.find("lang=chinese") != std::string::npos;
}

std::string Page(const std::string& lang, const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"" + lang + "\"><head><meta charset=\"utf-8\"><title>" + title +
           "</title><style>body{font-family:sans-serif;margin:16px;color:#223;}h1{font-size:18px;color:#1e4676;}"
           "li{margin:4px 0;}</style></head><body><h1>" +
           title + "</h1>" + body + "</body></html>\n";
}

}  // namespace

std::string UpgradeNotesPage(const std::string& query, int32_t version) {
    const std::string v = std::to_string(version);
    if (IsChinese(query)) {
        return Page("zh", "客户端 " + v + " 版更新说明",
                    "<ul><li>登录更快，车辆列表一次加载完成。</li><li>地图与视频页面布局改进。</li>"
                    "<li>报警提示与声音更可靠。</li></ul><p>选择“立即升级”安装新版本，或在下次启动时更新。</p>");
    }
    return Page("en", "What is new in client version " + v,
                "<ul><li>Faster login: the fleet loads in one pass.</li><li>Improved map and video page layouts.</li>"
                "<li>More reliable alarm prompts and sounds.</li></ul>"
                "<p>Choose \"Upgrade now\" to install the new version, or update at the next start.</p>");
}

std::string DownloadPage(const std::string& query, int32_t version) {
    const std::string v = std::to_string(version);
    if (IsChinese(query)) return Page("zh", "客户端下载", "<p>本平台的客户端版本为 " + v + "。</p>");
    return Page("en", "Client download", "<p>This platform serves client version " + v + ".</p>");
}

}  // namespace platsim

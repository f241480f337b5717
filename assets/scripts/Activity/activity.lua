-- Activity package: loaded once the table is known, for every room.

local GAME_KEY = "tarq4"

-- A recharge click during the activity shows what the activity gives;
-- the click goes on to the recharge page.
RegisterCmdFunc("ClickBtn", "btn_recharge", function()
    ShowMatchMsg("充值活动进行中：每次充值加送 10% 金币", 3)
    return false
end)

-- The view lowers the cannon multiple after this; the player learns why.
RegisterCmdFunc(GAME_KEY, "LackBullet", function(score, balance, price)
    ShowMatchMsg(string.format("金币不足：本炮需要 %d，余额 %d，已降低炮台倍数", price, balance), 3)
end)

-- On the hour: the hourly bonus begins.
RegisterCronTimerFunc("0 0 * * * ?", function()
    ShowMatchMsg("整点活动开始：十分钟内捕获奖励翻倍！", 5)
end)

-- Every thirty seconds, a line in the log shows the scripts are alive.
RegisterCronTimerFunc("*/30 * * * * ?", function()
    local me = GetMyself()
    ReleasePrint(string.format("activity: user %d in room %d\n", me and me:GetId() or 0, GetRoomId()))
end)

ReleasePrint("activity: loaded, API " .. GetVersion() .. "\n")

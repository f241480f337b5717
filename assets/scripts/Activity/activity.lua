-- Activity package: loaded once the table is known, for every room.

local GAME_KEY = "tarq4"

-- A recharge click during the activity shows what the activity gives;
-- the click goes on to the recharge page.
RegisterCmdFunc("ClickBtn", "btn_recharge", function()
    ShowMatchMsg("充值活动进行中：每次充值加送 10% 金币", 3)
    return false
end)

-- A shot the player cannot pay. The view lowers the bet only when the
-- balance still pays the room's lowest one; otherwise nothing is fired.
-- Each balance is told once: holding the trigger does not repeat it.
local toldBalance = nil
RegisterCmdFunc(GAME_KEY, "LackBullet", function(score, bullets, price, balance, lowestPrice)
    balance = balance or bullets
    if balance == toldBalance then
        return
    end
    toldBalance = balance
    if lowestPrice and balance < lowestPrice then
        ShowMatchMsg(string.format("金币不足：最低倍数需要 %d，余额 %d，无法发炮", lowestPrice, balance), 3)
    else
        ShowMatchMsg(string.format("金币不足：本炮需要 %d，余额 %d，已降低炮台倍数", price, balance), 3)
    end
end)

-- The client runs this package again at every table it enters, in the same
-- interpreter; timers are never taken back, so only the first run adds them
-- (otherwise each notice would come once per table entered).
if not ActivityTimersAdded then
    ActivityTimersAdded = true

    -- On the hour: the hourly bonus begins.
    RegisterCronTimerFunc("0 0 * * * ?", function()
        ShowMatchMsg("整点活动开始：十分钟内捕获奖励翻倍！", 5)
    end)

    -- Every thirty seconds, a line in the log shows the scripts are alive.
    RegisterCronTimerFunc("*/30 * * * * ?", function()
        local me = GetMyself()
        ReleasePrint(string.format("activity: user %d in room %d\n", me and me:GetId() or 0, GetRoomId()))
    end)
end

ReleasePrint("activity: loaded, API " .. GetVersion() .. "\n")

#pragma once
// A 640 x 480 layout with every stock tag the loader knows, for the loader
// test and the screenshot.

inline const char* const kStockLayout = R"(<gui>
<dialog width="640" height="480" title="Every stock tag"/>
<menubar id="menu" geom="0,0,640,24">
  <menu text="File"><item text="Open"/><separator/><item text="Quit" enabled="false"/></menu>
  <menu text="Help"><item text="About"/></menu>
</menubar>
<toolbar id="tools" geom="0,24,640,54"><item text="New"/><item text="Save" enabled="false"/></toolbar>
<button id="ok" text="OK" geom="10,64,90,88"/>
<checkbox id="sound" text="Sound" checked="true" geom="100,64,200,88"/>
<radiobutton id="easy" text="Easy" group="level" geom="210,64,300,88"/>
<radiobutton id="hard" text="Hard" group="level" selected="true" pos="0,0" anchor_base="3" base_comp="easy" init_size="90,24"/>
<label id="caption" text="Name" geom="400,64,450,88"/>
<lineedit id="name" text="Player" geom="460,64,630,88"/>
<progressbar id="progress" max="200" position="150" geom="10,98,310,118"/>
<slider id="volume" max="10" page_step="3" position="7" geom="320,98,630,118"/>
<textedit id="notes" text="line one&#10;line two" max_length="100" geom="10,128,310,228"/>
<listview id="scores" geom="320,128,630,228"><column text="Name" width="150"/><column text="Score" width="100"/></listview>
<tab id="pages" geom="10,238,310,398">
  <tabpage id="page1" label="One">
    <label id="inside" text="In" pos="0,0" anchor_base="5" anchor_align="5" init_size="40,20"/>
  </tabpage>
  <tabpage id="page2" label="Two"/>
</tab>
<combobox id="colour" selected="1" geom="320,238,480,262"><item text="Red"/><item text="Green"/><item text="Blue"/></combobox>
<spin id="count" min="1" max="9" step="2" value="5" geom="490,238,570,262"/>
<scrollbar id="vscroll" max="50" page_step="10" position="25" geom="610,272,630,398"/>
<scrollbar id="hscroll" vertical="false" max="10" line_step="2" geom="320,378,600,398"/>
<imageview id="picture" geom="320,272,400,352"/>
<frame id="box" geom="410,272,600,352"><label id="framed" text="Framed" pos="0,0" init_size="60,20"/></frame>
<statusbar id="status" text="Ready" anchor_tl="7" dist_tl_y="-24" anchor_br="9"><part width="100" text="Online"/></statusbar>
</gui>
)";

// Brand kit inputs: the text lines rendered into the brand atlas and the user's logo, bound
// every frame of a branded effect. Unbranded effects leave them at zero, which draws nothing.

uniform sampler2D brandTex;  // one text line per row, coverage in r
uniform vec4 brandRow[16];   // x used width / atlas width, y v of the row top, z v of its bottom,
                             // w line width in line heights
uniform int brandLines;
uniform sampler2D brandLogo; // premultiplied, mipmapped
uniform vec4 brandLogoInfo;  // x logo loaded, y aspect (w / h), z Logo_Place, w Logo_Opacity
uniform vec4 brandLogoPos;   // xy Logo_X / Logo_Y, z Logo_Size, w logo texture height in pixels
